#pragma once
// The one locale-aware text comparison of the system. Names of tables, fields, indexes,
// sessions and databases, text index keys, archive masks and filter texts all compare
// through it, and its order is the order of text index chains stored on disk, so nothing
// else may compare texts for ordering.
//
// The collator follows the user's locale (LC_ALL, LC_COLLATE, LANG; the root locale when
// none is set); tertiary strength, secondary when case is ignored. Blanks, punctuation and
// symbols count and sort before digits and letters, so "AB" < "AB*" and "Jean Paul" differs
// from "JeanPaul". Only the hyphen and the apostrophe weigh less: they are left out while the
// rest of the texts differ and decide only between texts otherwise equal
// ("coop" < "co-op" < "cop").

#include <string_view>

namespace platform {

// Compares two Windows-1252 texts; returns <0, 0 or >0.
int AnsiCompareText(std::string_view a, std::string_view b, bool ignore_case);

// A text compared with many others in a row (the key of an index search): what the comparison
// needs to know of it is found once. Refers to the text, which must outlive it.
class TCollationText final {
 public:
  TCollationText() = default;
  explicit TCollationText(std::string_view text);
  std::string_view Text() const { return text_; }
  bool LightMarks() const { return light_marks_; }  // holds a hyphen or an apostrophe
  bool Ascii() const { return ascii_; }             // every byte below 0x80

 private:
  std::string_view text_;
  bool light_marks_ = false;
  bool ascii_ = true;
};

// As AnsiCompareText(a.Text(), b, ignore_case).
int AnsiCompareText(const TCollationText& a, std::string_view b, bool ignore_case);

// Case-insensitive equality under the same collator.
inline bool AnsiSameText(std::string_view a, std::string_view b) {
  return AnsiCompareText(a, b, true) == 0;
}

}  // namespace platform
