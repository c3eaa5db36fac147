/*
 * Parses a filter-language date-time literal with a single position over the text. Read tries
 * month/day/year first, and when that fails it restarts at the beginning and tries a time. A date
 * may be followed by blanks and a time, and the time's value is added to the date's. Each number
 * has at most four digits, and any byte up to space counts as a blank. A result is given only when
 * the whole text is consumed, and an impossible date, which EncodeDate reports by raising, yields
 * nothing.
 */
#include "database/access/date_literal.h"

#include <cctype>

#include "database/access/access_error.h"
#include "database/access/value_convert.h"
#include "platform/letter_case.h"

namespace database::access {
namespace {

constexpr int kMaxDigits = 4;

class TLiteralReader final {
 public:
  TLiteralReader(std::string_view text, const TDateLiteralContext& context)
      : text_(text), context_(context) {}

  std::optional<TDateTime> Read() {
    const std::size_t start = at_;
    if (const auto date = ReadDate()) {
      const std::size_t after_date = at_;
      SkipBlanks();
      if (AtEnd()) {
        return date;
      }
      // A time after a date needs at least one blank between them. "1/2/2000 10:00" reads, but
      // "1/2/2000x" fails because nothing was skipped.
      if (at_ > after_date) {
        if (const auto time = ReadTime(); time && AtEndAfterBlanks()) {
          return TDateTime{date->value + time->value};
        }
      }
      return std::nullopt;
    }
    // Rewinds because ReadDate may have consumed text: for "12:30" it reads 12 and then fails at
    // ':'.
    at_ = start;
    if (const auto time = ReadTime(); time && AtEndAfterBlanks()) {
      return time;
    }
    return std::nullopt;
  }

 private:
  bool AtEnd() const { return at_ >= text_.size(); }
  bool AtEndAfterBlanks() {
    SkipBlanks();
    return AtEnd();
  }
  void SkipBlanks() {
    while (!AtEnd() && static_cast<unsigned char>(text_[at_]) <= ' ') {
      ++at_;
    }
  }
  bool Take(char c) {
    if (!AtEnd() && text_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }
  // An unsigned number of 1 to 4 digits; `digits` gets how many were written.
  std::optional<int> Number(int& digits) {
    digits = 0;
    int value = 0;
    while (!AtEnd() && std::isdigit(static_cast<unsigned char>(text_[at_])) != 0) {
      // A fifth digit fails the whole number, leading zeros included: "00001" gives nothing.
      if (++digits > kMaxDigits) {
        return std::nullopt;
      }
      value = value * 10 + (text_[at_] - '0');
      ++at_;
    }
    if (digits == 0) {
      return std::nullopt;
    }
    return value;
  }

  std::optional<TDateTime> ReadDate() {
    int digits = 0;
    SkipBlanks();
    const auto month = Number(digits);
    SkipBlanks();
    if (!month || !Take('/')) {
      return std::nullopt;
    }
    SkipBlanks();
    const auto day = Number(digits);
    SkipBlanks();
    if (!day || !Take('/')) {
      return std::nullopt;
    }
    SkipBlanks();
    auto year = Number(digits);
    if (!year) {
      return std::nullopt;
    }
    // Example: with current_year 2024 the pivot is 1974 and the base is 1900, so "30" becomes
    // 1930, which is below the pivot and moves to 2030, while "80" stays 1980. Three- and
    // four-digit years are taken as written.
    if (digits <= 2) {
      const int pivot = context_.current_year - 50;
      *year += pivot / 100 * 100;
      if (*year < pivot) {
        *year += 100;
      }
    }
    try {
      return EncodeDate(*year, *month, *day);
    } catch (const EDatabaseError&) {
      return std::nullopt;
    }
  }

  // "AM" or "PM" (letter case ignored): 0 morning, 1 afternoon, -1 neither.
  int Meridiem() {
    SkipBlanks();
    // At least two characters must remain for "AM" or "PM".
    if (at_ + 2 > text_.size()) {
      return -1;
    }
    const char a = platform::AnsiUpperChar(text_[at_]);
    const char m = platform::AnsiUpperChar(text_[at_ + 1]);
    if ((a == 'A' || a == 'P') && m == 'M') {
      at_ += 2;
      return a == 'P' ? 1 : 0;
    }
    return -1;
  }

  std::optional<TDateTime> ReadTime() {
    // The meridiem may come before the number ("PM 3:15") or after it ("3:15 PM").
    int meridiem = Meridiem();
    SkipBlanks();
    int digits = 0;
    auto hour = Number(digits);
    if (!hour) {
      return std::nullopt;
    }
    int minute = 0;
    int second = 0;
    int millisecond = 0;
    if (Take(':')) {
      const auto m = Number(digits);
      if (!m) {
        return std::nullopt;
      }
      minute = *m;
      if (Take(':')) {
        const auto s = Number(digits);
        if (!s) {
          return std::nullopt;
        }
        second = *s;
        if (Take(context_.decimal_separator)) {
          const auto ms = Number(digits);
          if (!ms) {
            return std::nullopt;
          }
          millisecond = *ms;
        }
      }
    }
    if (meridiem < 0) {
      const std::size_t before = at_;
      meridiem = Meridiem();
      if (meridiem < 0) {
        // Restores the position so that a failed trailing check does not move it.
        at_ = before;
      }
    }
    if (meridiem >= 0) {
      // With a meridiem: "12 AM" gives 0, "12 PM" gives 12 and "3 PM" gives 15, while 0 and 13 are
      // rejected.
      if (*hour < 1 || *hour > 12) {
        return std::nullopt;
      }
      *hour = (*hour == 12 ? 0 : *hour) + (meridiem == 1 ? 12 : 0);
    }
    // Checked before EncodeTime, so a part out of range, such as minute 60, gives nothing rather
    // than raising.
    if (*hour > 23 || minute > 59 || second > 59 || millisecond > 999) {
      return std::nullopt;
    }
    return EncodeTime(*hour, minute, second, millisecond);
  }

  std::string_view text_;
  const TDateLiteralContext& context_;
  std::size_t at_ = 0;
};

}  // namespace

std::optional<TDateTime> ReadDateTimeLiteral(std::string_view text,
                                             const TDateLiteralContext& context) {
  return TLiteralReader(text, context).Read();
}

}  // namespace database::access
