#pragma once
// What an installation must know of the folders it is about to fill before it changes
// anything, and the two services it needs to keep the user's data: the spelling a path has on
// the disk (names match without regard to case, as Windows matches them), the plain files of
// a folder, the free space of a disk, whether a folder takes new entries, and a copy of one
// file. Paths are engine paths (Windows-1252, possibly Windows form; see host_path.h).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// `path` as the disk spells it when every part of it exists: each name matched without regard
// to case (Windows' rule), the drive part kept as given. Nothing when a part is missing or a
// name matches more than one entry only by case (a POSIX folder may hold "Apps" and "apps").
std::optional<std::string> ExistingPath(const std::string& path);

// The names of the plain files directly in `folder`, in no particular order; empty when the
// folder does not exist or cannot be read.
std::vector<std::string> FilesIn(const std::string& folder);

// The bytes that the user may still write on the disk holding the existing folder `folder`;
// nothing when the host cannot tell.
std::optional<std::uint64_t> FreeSpace(const std::string& folder);

// Why new entries cannot be made in the folder `folder` (the system's reason, such as
// "Permission denied", "Not a directory" for a file, "No space left on device" for a full
// disk), or empty when they can. Where a drive is a host folder made on demand, a drive
// whose folder is missing is judged by the host folder that would receive it.
std::string CannotCreateIn(const std::string& folder);

// Why the folder `path` cannot be made with its missing parents: CannotCreateIn of the
// nearest part of its chain that exists (a file there is "not a folder"). Empty when nothing
// in the way is known.
std::string CannotCreateFolder(const std::string& path);

// Copies the file `from` to `to` (replacing nothing: `to` must not exist), with its content
// pushed to the disk. Raises EPlatformError "Cannot copy \"FROM\" to \"TO\": REASON"; a half
// copy is removed.
void CopyFileTo(const std::string& from, const std::string& to);

// The system's reason for the failure of the last host call made on this thread, in its own
// words ("No space left on device"); call it right after the failure.
std::string LastSystemError();

}  // namespace platform
