/*
 * Builds a TLocaleFormat from the user's default locale: number separators, date order, date
 * separator, year width and time separator. Each setting is fetched as Windows-1252 text, narrowed
 * to a single usable character where needed, and the short date and time patterns are parsed.
 */
#include "platform/locale_format.h"

#include "platform/win32/windows_api.h"

namespace platform {
namespace {

std::string LocaleText(LCTYPE what) {
  wchar_t text[128] = {};
  // A failed lookup gives an empty text, which Separator turns into its fallback.
  if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, what, text, 128) <= 0) {
    return "";
  }
  return win32::Ansi(text);
}

// A one-character separator; none (or `fallback`) for a longer or empty one. Windows-1252
// holds the no-break space (0xA0) that some locales group digits with.
char Separator(const std::string& text, char fallback) {
  if (text.size() != 1) {
    return fallback;
  }
  return text[0] == '\xA0' || static_cast<unsigned char>(text[0]) < 0x80 ? text[0] : fallback;
}

}  // namespace

TLocaleFormat ReadUserLocaleFormat() {
  TLocaleFormat format;
  format.decimal_separator = Separator(LocaleText(LOCALE_SDECIMAL), '.');
  format.thousand_separator = Separator(LocaleText(LOCALE_STHOUSAND), 0);
  // A thousands separator equal to the decimal one is dropped, leaving 0 for none.
  if (format.thousand_separator == format.decimal_separator) {
    format.thousand_separator = 0;
  }
  // The short date pattern, for example "dd/MM/yyyy" or "M/d/yy".
  const std::string pattern = LocaleText(LOCALE_SSHORTDATE);
  std::string order;
  bool separator_known = false;
  // Walks the pattern one run of repeated characters at a time: "dd/MM/yyyy" gives dd, /, MM, /,
  // yyyy, so order becomes "DMY", the separator '/', and four_digit_year true. Runs of three or
  // more d or M add nothing.
  for (std::size_t i = 0; i < pattern.size();) {
    const char c = pattern[i];
    std::size_t run = 1;
    while (i + run < pattern.size() && pattern[i + run] == c) {
      ++run;
    }
    if (c == 'd' && run <= 2) {
      order += 'D';
    } else if (c == 'M' && run <= 2) {
      order += 'M';
    } else if (c == 'y') {
      order += 'Y';
      format.four_digit_year = run >= 4;
    } else if (!order.empty() && !separator_known && c != '\'' && c != 'd' && c != 'M') {
      format.date_separator = c;
      separator_known = true;
    }
    i += run;
  }
  // Any other order, such as one missing a field, keeps the default date_order.
  if (order == "DMY" || order == "MDY" || order == "YMD") {
    format.date_order = order;
  }
  const std::string time = LocaleText(LOCALE_STIMEFORMAT);  // for example "HH:mm:ss"
  const std::size_t hour = time.find_first_of("Hh");
  if (hour != std::string::npos) {
    const std::size_t after = time.find_first_not_of("Hh", hour);
    // In "HH:mm:ss" the first character after the hours is ':'; an 'm' straight after them means
    // no separator.
    if (after != std::string::npos && time[after] != 'm') {
      format.time_separator = time[after];
    }
  }
  return format;
}

}  // namespace platform
