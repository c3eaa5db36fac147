/*
 * The setters only store the texts; Save encodes them into link bytes and writes them atomically
 * to the host path of the engine name.
 */
#include "platform/shell_link.h"

#include <cstdint>
#include <vector>

#include "platform/atomic_write.h"
#include "platform/host_path.h"
#include "platform/shell_link_format.h"

namespace platform {

void TShellLink::SetPath(const std::string& path) {
  path_ = path;
}

void TShellLink::SetWorkingDirectory(const std::string& dir) {
  working_directory_ = dir;
}

void TShellLink::Save(const std::string& file_name) {
  const std::vector<std::uint8_t> bytes =
      EncodeShellLink(TShellLinkData{path_, working_directory_});
  WriteFileAtomically(HostPath(file_name), bytes, file_name);
}

}  // namespace platform
