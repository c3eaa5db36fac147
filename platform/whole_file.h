#pragma once
// Reading a whole host file at once, for the small text files platform/ keeps or consults
// (the registry file, the system's memory figures).

#include <optional>
#include <string>

namespace platform {

// The content of the file at `host_path` (a host path, UTF-8); nothing when no file is there.
// Raises EPlatformError with "Cannot read file \"NAME\": REASON" (NAME as `shown_name` gives
// it) for any other failure, a folder in its place included.
std::optional<std::string> ReadWholeFile(const std::string& host_path,
                                         const std::string& shown_name);

}  // namespace platform
