#include "platform/desktop_url_opener.h"

#include "platform/win32/windows_api.h"

namespace platform {

void TDesktopUrlOpener::OpenUrl(const std::string& address) {
  // The shell hands the address to the user's browser; a failure is not reported.
  ShellExecuteW(nullptr, L"open", win32::Wide(address).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace platform
