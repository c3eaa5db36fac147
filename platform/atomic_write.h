#pragma once
// Replacing a whole file so that no reader and no crash ever sees half of it: the new content
// is written beside the file, pushed to the disk, then renamed over the old one. The shortcut
// and registry services write their files this way.

#include <cstdint>
#include <span>
#include <string>

namespace platform {

// Makes `host_path` (a host path, UTF-8) hold exactly `data`, creating the file when missing
// and keeping the permission bits of the file it replaces. The folder must exist. Raises
// EPlatformError "Cannot write file \"<shown_name>\": <the system's reason>" on failure; the
// file is then as it was and no temporary file is left behind.
void WriteFileAtomically(const std::string& host_path, std::span<const std::uint8_t> data,
                         const std::string& shown_name);

}  // namespace platform
