#include <climits>

#include "platform/collation.h"
#include "platform/win32/windows_api.h"

namespace platform {

// Windows' own comparison for the user's default locale.
int AnsiCompareText(std::string_view a, std::string_view b, bool ignore_case) {
  const auto length = [](std::string_view text) {
    return static_cast<int>(std::min<std::size_t>(text.size(), INT_MAX));
  };
  const int result = CompareStringA(LOCALE_USER_DEFAULT, ignore_case ? NORM_IGNORECASE : 0,
                                    a.data(), length(a), b.data(), length(b));
  if (result == 0) {
    // Refused (it never is for valid lengths and flags): fall back on the measured weights.
    return CompareByWindowsWeights(a, b, ignore_case);
  }
  return result - CSTR_EQUAL;
}

}  // namespace platform
