#pragma once
// The shell-link object through which the installation procedure makes its shortcuts: set a
// target path and a working directory, then save the link as a .lnk file that Windows and
// Wine read. One object may be saved several times, under several names.

#include <optional>
#include <string>

#include "platform/shell_link_format.h"

namespace platform {

class TShellLink final {
 public:
  // Windows-1252, Windows form ("D:\Apps\ZELMORIC\Quorvex_Plus\Quorvex.EXE") or a web
  // address. Nothing is checked until Save.
  void SetPath(const std::string& path);
  void SetWorkingDirectory(const std::string& dir);

  // Writes the link to `file_name` (an engine path, see host_path.h), replacing any file of
  // that name as a whole: a crash leaves either the old file or the complete new one. The
  // folder must exist. Raises EPlatformError with the system's reason when the file cannot be
  // written (the old file then stays as it was), a read-only file of that name among them, or
  // when the path or working directory cannot be stored in a link (a NUL character, more than
  // 65535 characters).
  void Save(const std::string& file_name);

 private:
  std::string path_;
  std::string working_directory_;
};

// The target and working directory of the link file `file_name` (an engine path), as the
// shell reads them; nothing when there is no such file or it is not a link.
std::optional<TShellLinkData> ReadShellLink(const std::string& file_name);

}  // namespace platform
