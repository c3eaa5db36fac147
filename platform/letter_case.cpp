/*
 * Folds Windows-1252 text through two lookup tables indexed by each byte's unsigned value. The
 * string forms copy the text and map it byte by byte, and the comparison folds both sides to upper
 * case.
 */
#include "platform/letter_case.h"

#include "platform/windows_tables.h"

namespace platform {

char AnsiUpperChar(char c) {
  // The cast to unsigned char keeps bytes above 0x7F from indexing with a negative value where
  // char is signed.
  return static_cast<char>(windows_tables::kUpperCase[static_cast<unsigned char>(c)]);
}

char AnsiLowerChar(char c) {
  return static_cast<char>(windows_tables::kLowerCase[static_cast<unsigned char>(c)]);
}

std::string AnsiUpperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    c = AnsiUpperChar(c);
  }
  return out;
}

std::string AnsiLowerCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    c = AnsiLowerChar(c);
  }
  return out;
}

bool AnsiSameLetters(std::string_view a, std::string_view b) {
  // Folding maps one byte to one byte, so a difference in length settles the answer before any
  // lookup.
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AnsiUpperChar(a[i]) != AnsiUpperChar(b[i])) {
      return false;
    }
  }
  return true;
}

}  // namespace platform
