#include "app/core/capital_text.h"

#include <charconv>

#include "platform/locale_format.h"

namespace app {
namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The parts of a typed number: sign, whole digits, fraction digits; nothing when the text is
// not one.
struct TTypedNumber {
  bool negative = false;
  std::string_view whole;
  std::string_view fraction;
};

std::optional<TTypedNumber> Split(std::string_view typed) {
  TTypedNumber number;
  std::size_t at = 0;
  if (at < typed.size() && typed[at] == '-') {
    number.negative = true;
    ++at;
  }
  const std::size_t whole_begin = at;
  while (at < typed.size() && IsDigit(typed[at])) {
    ++at;
  }
  number.whole = typed.substr(whole_begin, at - whole_begin);
  bool has_point = false;
  if (at < typed.size() && (typed[at] == '.' || typed[at] == ',')) {
    has_point = true;
    ++at;
    const std::size_t fraction_begin = at;
    while (at < typed.size() && IsDigit(typed[at])) {
      ++at;
    }
    number.fraction = typed.substr(fraction_begin, at - fraction_begin);
  }
  // Digits on at least one side of the point, and nothing after the number.
  if (at != typed.size() || (number.whole.empty() && (!has_point || number.fraction.empty()))) {
    return std::nullopt;
  }
  return number;
}

}  // namespace

std::optional<double> ParseTypedCapital(std::string_view typed) {
  const std::optional<TTypedNumber> number = Split(typed);
  if (!number) {
    return std::nullopt;
  }
  std::string plain(number->whole.empty() ? "0" : number->whole);
  if (!number->fraction.empty()) {
    plain += '.';
    plain += number->fraction;
  }
  double value = 0;
  const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
  if (error != std::errc() || end != plain.data() + plain.size()) {
    return std::nullopt;
  }
  return number->negative ? -value : value;
}

std::string FormatCapital(std::string_view typed, char group_separator) {
  const std::optional<TTypedNumber> number = Split(typed);
  if (!number || !ParseTypedCapital(typed).has_value()) {
    return "";
  }
  // Rounded on the digits themselves, halves away from zero, so that no digit of a long
  // number is lost to a floating-point value.
  std::string digits(number->whole);
  while (digits.size() > 1 && digits.front() == '0') {
    digits.erase(0, 1);
  }
  if (digits.empty()) {
    digits = "0";
  }
  if (!number->fraction.empty() && number->fraction.front() >= '5') {
    std::size_t i = digits.size();
    while (i > 0 && digits[i - 1] == '9') {
      digits[--i] = '0';
    }
    if (i == 0) {
      digits.insert(digits.begin(), '1');
    } else {
      ++digits[i - 1];
    }
  }
  const bool negative = number->negative && digits != "0";
  for (std::size_t i = digits.size() >= 3 ? digits.size() - 3 : 0; i > 0; i = i >= 3 ? i - 3 : 0) {
    digits.insert(digits.begin() + static_cast<std::ptrdiff_t>(i), group_separator);
  }
  return negative ? "(" + digits + ")" : digits;
}

char CapitalGroupSeparator() {
  const char separator = platform::UserLocaleFormat().thousand_separator;
  return separator != 0 ? separator : '\xA0';
}

}  // namespace app
