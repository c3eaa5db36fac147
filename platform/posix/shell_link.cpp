#include "platform/shell_link.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/atomic_write.h"
#include "platform/error.h"
#include "platform/host_path.h"
#include "platform/shell_link_format.h"
#include "platform/whole_file.h"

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
  const std::string host_path = HostPath(file_name);
  // The new link replaces the old file by a rename, which the folder alone permits; a file
  // that carries the read-only attribute, or that this process may not write, is refused as
  // Windows refuses to save over it.
  struct stat existing {};
  if (::stat(host_path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode) &&
      ((existing.st_mode & S_IWUSR) == 0 || ::access(host_path.c_str(), W_OK) != 0)) {
    throw EPlatformError("Cannot write file \"" + file_name + "\": " + std::strerror(EACCES));
  }
  WriteFileAtomically(host_path, bytes, file_name);
}

std::optional<TShellLinkData> ReadShellLink(const std::string& file_name) {
  try {
    const std::optional<std::string> content = ReadWholeFile(HostPath(file_name), file_name);
    if (!content) {
      return std::nullopt;
    }
    return DecodeShellLink(
        std::span(reinterpret_cast<const std::uint8_t*>(content->data()), content->size()));
  } catch (const EPlatformError&) {
    return std::nullopt;
  }
}

}  // namespace platform
