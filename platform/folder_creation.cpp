// The part of the folder survey that every host shares: it asks only the host's own services.
#include "platform/file_system.h"
#include "platform/folder_survey.h"

namespace platform {

std::string CannotCreateFolder(const std::string& path) {
  std::string part = path;
  while (!part.empty() && !FileExists(part) && !DirectoryExists(part)) {
    const std::size_t separator = part.find_last_of("\\/");
    if (separator == std::string::npos) {
      return {};
    }
    part.erase(separator);
    if (part.size() == 2 && part[1] == ':') {
      part += '\\';  // the drive's root, not the drive's current folder
      break;
    }
  }
  return part.empty() ? std::string() : CannotCreateIn(part);
}

}  // namespace platform
