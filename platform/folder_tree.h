#pragma once
// What the uninstallation and the tools do with whole files and folders: tell whether two
// paths name one entry, list the files below a folder, remove a file, an empty folder or a
// folder with everything in it, and read a small file at once with the system's reason for a
// failure. Paths are engine paths (Windows-1252, possibly Windows form; see host_path.h)
// unless said otherwise; the same code serves every host through HostPath.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// Whether `a` and `b` name one existing file or folder on the host (two spellings, a link).
bool SameEntry(const std::string& a, const std::string& b);

// Removes the file, or the empty folder, at `path`. True when it was there and is gone;
// false with `reason` empty when nothing was there, or with the system's reason.
bool RemoveEntry(const std::string& path, std::string& reason);

// Removes the folder at `path` when it exists and is empty; true when it did and is gone.
bool RemoveEmptyFolder(const std::string& path);

// Removes `path` with everything below it: the count of files and folders removed (0 when
// nothing was there), or nothing with the system's reason in `reason`.
std::optional<std::uintmax_t> RemoveTree(const std::string& path, std::string& reason);

// The files (not folders) anywhere below `folder`, by their paths relative to it, "\" between
// the names, in no particular order. Folders that cannot be read are passed over; `complete`
// is false when the listing stopped part way (or the folder could not be read at all), and
// `files` then holds those met before.
struct TFilesBelow {
  std::vector<std::string> files;
  bool complete = true;
};
TFilesBelow FilesBelow(const std::string& folder);

// The content of the file at `host_path` (a host path, UTF-8: a command-line name), or nothing
// with the system's reason in `reason` ("No such file or directory", "Is a directory").
std::optional<std::string> ReadSmallFile(const std::string& host_path, std::string& reason);

}  // namespace platform
