#include "platform/desktop_url_opener.h"

#include "platform/win32/windows_api.h"

namespace platform {

bool TDesktopUrlOpener::OpenUrl(const std::string& address) {
  // The shell hands the address to the user's browser; a value above 32 means it did.
  const HINSTANCE result = ShellExecuteW(nullptr, L"open", win32::Wide(address).c_str(), nullptr,
                                         nullptr, SW_SHOWNORMAL);
  return reinterpret_cast<INT_PTR>(result) > 32;
}

}  // namespace platform
