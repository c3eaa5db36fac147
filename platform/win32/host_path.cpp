#include "platform/host_path.h"

#include "platform/code_page.h"

namespace platform {

// On Windows an engine path is a host path already; the host's own functions take it in
// UTF-16, which the backend converts to directly.
std::string HostPath(std::string_view ansi_path) {
  return AnsiToUtf8(ansi_path);
}

}  // namespace platform
