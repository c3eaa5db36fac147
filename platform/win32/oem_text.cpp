#include <climits>

#include "platform/code_page.h"
#include "platform/win32/windows_api.h"

namespace platform {

// Windows' own conversion between the system's two code pages, byte for byte.
std::string OemToAnsi(std::string_view oem) {
  std::string ansi(oem);
  if (!ansi.empty() && ansi.size() <= static_cast<std::size_t>(INT_MAX)) {
    OemToCharBuffA(ansi.data(), ansi.data(), static_cast<DWORD>(ansi.size()));
  }
  return ansi;
}

}  // namespace platform
