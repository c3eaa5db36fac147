/*
 * Answers questions about host folders for paths in the engine's ANSI form: whether a path exists
 * and how its names are spelled, which files a folder holds, how much space is free, and whether a
 * file could be created there. It also copies one file. Every path goes through HostPath before a
 * system call, and names read back from the host are turned from UTF-8 into ANSI with Utf8ToAnsi.
 * ExistingPath and FilesIn both list folders through HostNames.
 */
#include "platform/folder_survey.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "platform/code_page.h"
#include "platform/error.h"
#include "platform/host_path.h"
#include "platform/letter_case.h"
#include "platform/posix/owned_fd.h"
#include "platform/scope_guard.h"

namespace platform {
namespace {

// Lets unique_ptr close the directory stream on every return from HostNames.
struct TDirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};
using TDirHandle = std::unique_ptr<DIR, TDirCloser>;

// The names in host folder `host_folder` (UTF-8), "." and ".." left out.
std::vector<std::string> HostNames(const std::string& host_folder, bool files_only) {
  std::vector<std::string> names;
  // An empty folder means the current one, and a folder that cannot be opened yields an empty
  // list.
  const TDirHandle dir(::opendir(host_folder.empty() ? "." : host_folder.c_str()));
  if (!dir) {
    return names;
  }
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") {
      continue;
    }
    if (files_only) {
      struct stat info {};
      // stat follows symbolic links, so a link to a regular file is listed; an entry whose stat
      // fails is skipped.
      if (::stat((host_folder + "/" + name).c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        continue;
      }
    }
    names.push_back(name);
  }
  return names;
}

bool HostExists(const std::string& host_path) {
  struct stat info {};
  return ::stat(host_path.c_str(), &info) == 0;
}

}  // namespace

std::optional<std::string> ExistingPath(const std::string& path) {
  // The drive part ("D:" or "D:\") and the root stay as given; each name after them is
  // looked up in the folder found so far.
  std::size_t start = 0;
  // For "C:\Docs\a.txt" start ends at 3 and found is "C:\"; for "Docs\a.txt" found stays empty and
  // the lookups begin in the current folder.
  if (path.size() >= 2 && path[1] == ':') {
    start = 2;
  }
  while (start < path.size() && path[start] == '\\') {
    ++start;
  }
  std::string found = path.substr(0, start);
  if (!found.empty() && !HostExists(HostPath(found))) {
    return std::nullopt;
  }
  while (start < path.size()) {
    std::size_t end = path.find('\\', start);
    if (end == std::string::npos) {
      end = path.size();
    }
    const std::string name = path.substr(start, end - start);
    std::string next = found + name;
    // An empty name, from a doubled separator, is kept without a lookup.
    if (!name.empty() && !HostExists(HostPath(next))) {
      // Another spelling of the name, when exactly one entry of the folder has it.
      const std::string folder = HostPath(found.empty() ? "." : found);
      std::optional<std::string> match;
      for (const std::string& host_name : HostNames(folder, false)) {
        const std::string ansi = Utf8ToAnsi(host_name);
        if (AnsiSameLetters(ansi, name)) {
          // Two entries with the same letters make the name ambiguous, so no path is returned.
          if (match) {
            return std::nullopt;
          }
          match = ansi;
        }
      }
      if (!match) {
        return std::nullopt;
      }
      next = found + *match;
    }
    found = next;
    // A separator follows a name only when more of path follows it, so "C:\Docs\" keeps its
    // trailing one.
    if (end < path.size()) {
      found += '\\';
    }
    start = end + 1;
  }
  return found;
}

std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const std::string& name : HostNames(HostPath(folder), true)) {
    names.push_back(Utf8ToAnsi(name));
  }
  return names;
}

std::optional<std::uint64_t> FreeSpace(const std::string& folder) {
  struct statvfs info {};
  if (::statvfs(HostPath(folder).c_str(), &info) != 0) {
    return std::nullopt;
  }
  // Counts the blocks free to unprivileged users in fragment-size units: 1000 blocks of 4096 bytes
  // give 4096000.
  return static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
}

// Returns an empty string when a file could be created in folder, else the system's text for the
// reason. Missing components are stripped one at a time, so "/w/c/docs" is tried, then "/w/c". Any
// error other than ENOENT, or a path with no slash or only a leading one, ends the walk.
std::string CannotCreateIn(const std::string& folder) {
  std::string host = HostPath(folder);
  struct stat info {};
  // A drive's folder is itself made on demand here: a missing one is judged by the host
  // folder that would receive it.
  while (::stat(host.c_str(), &info) != 0) {
    const std::size_t separator = host.find_last_of('/');
    if (errno != ENOENT || separator == std::string::npos || separator == 0) {
      return std::strerror(errno);
    }
    host.erase(separator);
  }
  if (!S_ISDIR(info.st_mode)) {
    return std::strerror(ENOTDIR);
  }
  if (::access(host.c_str(), W_OK | X_OK) != 0) {
    return std::strerror(errno);
  }
  struct statvfs space {};
  // A folder with no free blocks counts as full; a failing statvfs is not held against it.
  if (::statvfs(host.c_str(), &space) == 0 && space.f_bavail == 0) {
    return std::strerror(ENOSPC);
  }
  return {};
}

// Every failure raises EPlatformError with both paths and the errno text.
void CopyFileTo(const std::string& from, const std::string& to) {
  const auto fail = [&from, &to](int error) {
    throw EPlatformError("Cannot copy \"" + from + "\" to \"" + to + "\": " +
                         std::strerror(error));
  };
  const TOwnedFd in(::open(HostPath(from).c_str(), O_RDONLY | O_CLOEXEC));
  if (!in.Valid()) {
    fail(errno);
  }
  const std::string host_to = HostPath(to);
  // O_EXCL makes the copy fail when the target already exists, so no existing file is overwritten.
  const TOwnedFd out(::open(host_to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  if (!out.Valid()) {
    fail(errno);
  }
  // Until Dismiss, the guard holds an unlink of the target, so a copy that raises midway leaves no
  // partial file.
  TScopeGuard remove_half([&host_to] { ::unlink(host_to.c_str()); });
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(in.Get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n < 0) {
      fail(errno);
    }
    if (n == 0) {
      break;
    }
    // A write may take fewer bytes than asked, so the loop advances by each count until the chunk
    // is written.
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = ::write(out.Get(), buffer + done, static_cast<std::size_t>(n - done));
      if (w < 0 && errno == EINTR) {
        continue;
      }
      if (w < 0) {
        fail(errno);
      }
      done += w;
    }
  }
  if (::fsync(out.Get()) != 0) {
    fail(errno);
  }
  remove_half.Dismiss();
}

// Only meaningful straight after a failed call, because later calls may change errno.
std::string LastSystemError() {
  return std::strerror(errno);
}

}  // namespace platform
