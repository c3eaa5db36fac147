#pragma once
// The one locale-aware text comparison of the system: Windows' CompareStringA for the French
// user locale, with or without NORM_IGNORECASE. Names of tables, fields, indexes, sessions and
// databases, text index keys and filter texts all compare through it, and its order is the
// order of the text index chains that Windows wrote on disk, so nothing else may compare texts
// for ordering.
//
// A text compares as its sort key (LCMapStringA with LCMAP_SORTKEY) compares byte by byte.
// The key has five sections: the alphanumeric weights of the text's elements ("œ" gives two,
// "o" and "e"), then their diacritic weights (last element first: the French accent order),
// then their case weights (left out when case is ignored), an empty section, and the special
// weights of the hyphen, the apostrophe and their kin, each with its position. So blanks,
// punctuation and symbols count and sort before digits and letters ("AB" < "AB*"), accents
// and case decide only between texts otherwise equal, and a hyphen or an apostrophe decides
// only between texts equal in everything else ("coop" < "co-op" < "cop").

#include <string>
#include <string_view>

namespace platform {

// Compares two Windows-1252 texts; returns <0, 0 or >0. On Windows this is CompareStringA for
// the user's default locale; elsewhere CompareByWindowsWeights.
int AnsiCompareText(std::string_view a, std::string_view b, bool ignore_case);

// The comparison computed from Windows' weights for the French locale, as measured (see
// windows_tables.h): the sign of AnsiSortKey(a) against AnsiSortKey(b).
int CompareByWindowsWeights(std::string_view a, std::string_view b, bool ignore_case);

// The sort key of a Windows-1252 text, byte for byte what LCMapStringA returns.
std::string AnsiSortKey(std::string_view text, bool ignore_case);

// A text compared with many others in a row (the key of an index search). Refers to the text,
// which must outlive it.
class TCollationText final {
 public:
  TCollationText() = default;
  explicit TCollationText(std::string_view text) : text_(text) {}
  std::string_view Text() const { return text_; }

 private:
  std::string_view text_;
};

// As AnsiCompareText(a.Text(), b, ignore_case).
inline int AnsiCompareText(const TCollationText& a, std::string_view b, bool ignore_case) {
  return AnsiCompareText(a.Text(), b, ignore_case);
}

// Equality ignoring case under the same comparison: the matching of names.
inline bool AnsiSameText(std::string_view a, std::string_view b) {
  return AnsiCompareText(a, b, true) == 0;
}

}  // namespace platform
