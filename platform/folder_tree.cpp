/*
 * Wraps std::filesystem for engine paths: each call turns the path into a host path and passes an
 * error_code, so failures come back as false, nothing or a reason string instead of exceptions.
 */
#include "platform/folder_tree.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/code_page.h"
#include "platform/host_path.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

fs::path Host(const std::string& path) {
  return FsPath(HostPath(path));
}

}  // namespace

// False also when either entry is missing, since the error is dropped.
bool SameEntry(const std::string& a, const std::string& b) {
  std::error_code error;
  return fs::equivalent(Host(a), Host(b), error);
}

bool RemoveEntry(const std::string& path, std::string& reason) {
  std::error_code error;
  const bool removed = fs::remove(Host(path), error);
  // Reason is empty on success and also when nothing was there (remove then returns false with no
  // error).
  reason = error ? error.message() : std::string();
  return removed;
}

bool RemoveEmptyFolder(const std::string& path) {
  const fs::path host = Host(path);
  std::error_code error;
  // A folder that still has entries is left alone and gives false.
  return fs::is_directory(host, error) && fs::is_empty(host, error) && fs::remove(host, error);
}

std::optional<std::uintmax_t> RemoveTree(const std::string& path, std::string& reason) {
  std::error_code error;
  // The count includes the folder itself; a missing path gives 0 with no error.
  const std::uintmax_t count = fs::remove_all(Host(path), error);
  if (error) {
    reason = error.message();
    return std::nullopt;
  }
  reason.clear();
  return count;
}

TFilesBelow FilesBelow(const std::string& folder) {
  TFilesBelow below;
  const fs::path root = Host(folder);
  std::error_code error;
  // Subfolders that cannot be read are skipped without setting the error, so they do not make the
  // listing incomplete.
  fs::recursive_directory_iterator entry(root, fs::directory_options::skip_permission_denied,
                                         error);
  for (; !error && entry != fs::recursive_directory_iterator(); entry.increment(error)) {
    if (entry->is_directory()) {
      continue;
    }
    // With root /data, the entry /data/a/b.txt gives "a\b.txt": relative, converted by Utf8ToAnsi,
    // then backslash-separated.
    std::string relative = Utf8ToAnsi(reinterpret_cast<const char*>(
        entry->path().lexically_relative(root).generic_u8string().c_str()));
    for (char& c : relative) {
      if (c == '/') {
        c = '\\';
      }
    }
    below.files.push_back(std::move(relative));
  }
  // An error stops the walk; the files found so far are kept.
  below.complete = !error;
  return below;
}

// Takes a host path directly, unlike the functions above.
std::optional<std::string> ReadSmallFile(const std::string& host_path, std::string& reason) {
  const fs::path host = FsPath(host_path);
  std::error_code status;
  if (fs::is_directory(host, status)) {
    reason = std::strerror(EISDIR);
    return std::nullopt;
  }
  std::ifstream in(host, std::ios::binary);
  if (!in) {
    reason = std::strerror(errno);
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  // A failed read reports EIO's text, not the errno of the failure.
  if (in.bad()) {
    reason = std::strerror(EIO);
    return std::nullopt;
  }
  reason.clear();
  return std::move(text).str();
}

}  // namespace platform
