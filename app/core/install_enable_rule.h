#pragma once
// The rule that decides whether the "&Installer" button of the parameters page may be
// pressed. It looks only at the mandatory texts (kParamFields), taken as they are: blanks
// count as content, and the telephone counts characters of any kind, not digits.

#include <string>

#include "app/core/install_values.h"

namespace app {

// The telephone's least length, in characters.
inline constexpr int kMinTelLength = 9;

// Why the button stays disabled: the keys of the empty mandatory fields, separated by ", " in
// the page's order, or "Tel" alone for a telephone too short; empty when it is enabled.
// Texts are Windows-1252, one byte a character. Whether the path exists is the installation
// procedure's check, not this one.
std::string InstallDisabledReason(const TInstallValues& values);

inline bool InstallEnabled(const TInstallValues& values) {
  return InstallDisabledReason(values).empty();
}

}  // namespace app
