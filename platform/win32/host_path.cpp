#include "platform/host_path.h"

#include "platform/code_page.h"

namespace platform {

// On Windows an engine path is a host path already; the host's own functions take it in
// UTF-16, which the backend converts to directly.
std::string HostPath(std::string_view ansi_path) {
  return AnsiToUtf8(ansi_path);
}

std::string EnginePath(const std::filesystem::path& host_path) {
  const std::wstring wide = host_path.wstring();
  return Utf16ToAnsi(std::u16string(wide.begin(), wide.end()));
}

}  // namespace platform
