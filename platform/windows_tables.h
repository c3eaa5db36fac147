#pragma once
// What Windows' text comparison and case mapping do with each Windows-1252 byte in the French
// user locale, measured under Windows by scripts/gen_windows_tables.sh (the generated
// windows_tables.cpp). The comparison in collation.cpp and the case mapping in letter_case.cpp
// are computed from these tables alone.

#include <cstdint>

namespace platform::windows_tables {

// One weight of the alphanumeric section of a sort key, with the byte's weights in the
// diacritic and case sections.
struct TSortElement {
  std::uint8_t script;   // script member: blanks and symbols, digits, letters
  std::uint8_t primary;  // the alphanumeric weight within the script
  std::uint8_t diacritic;
  std::uint8_t case_weight;
  std::uint8_t case_weight_ignoring_case;  // with NORM_IGNORECASE
};

// A byte gives no element (ignored, or special), one, or two (an expansion: "œ" is "oe").
// A special byte (the hyphen, the apostrophe, the dashes, control characters) weighs nothing
// in the first sections and adds its special weight, with its position, to the last.
struct TSortChar {
  std::uint8_t element_count;
  TSortElement elements[2];
  bool special;
  std::uint8_t special_weight[2];
};

extern const TSortChar kSortChars[256];

// The locale writes the diacritic section from the last element to the first, so that the
// last accent of two otherwise equal texts decides (the French order of accents).
extern const bool kReverseDiacritics;

// CharUpperBuffA and CharLowerBuffA of each byte.
extern const unsigned char kUpperCase[256];
extern const unsigned char kLowerCase[256];

}  // namespace platform::windows_tables
