#pragma once
// Where a path the engines hold (Windows-1252 bytes, possibly in Windows form with a drive
// letter and "\" separators) lies on the host. Every file service of this folder resolves
// its path argument through HostPath, so the engines and the wizard keep Windows-form paths
// in what they store and display.

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// The host path (UTF-8) of an engine path (Windows-1252). A path with a drive letter goes
// through the Windows-root mapping; "\" becomes "/"; other paths are taken as they are.
std::string HostPath(std::string_view ansi_path);

// The engine path (Windows-1252) of a path the host's file-system library gives, such as a
// folder's entry; characters the code page lacks become "?".
std::string EnginePath(const std::filesystem::path& host_path);

// A host path in UTF-8 (HostPath's result, a command-line argument) as the standard library's
// file functions take it: the same bytes on a POSIX host, UTF-16 on Windows, where a narrow
// string would be read in the system's own code page instead.
inline std::filesystem::path FsPath(std::string_view utf8_host_path) {
  return std::filesystem::path(std::u8string(utf8_host_path.begin(), utf8_host_path.end()));
}

}  // namespace platform
