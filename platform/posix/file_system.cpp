/*
 * Answers file-system queries and changes on a POSIX host by resolving each engine path through
 * HostPath before the system call. Windows attributes, DOS times and the current folder are
 * translated to and from stat modes and host paths. Failure mostly comes back as false or nothing;
 * reading the current folder throws EPlatformError instead.
 */
#include "platform/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>

#include "platform/code_page.h"
#include "platform/error.h"
#include "platform/posix/host_file_meta.h"
#include "platform/host_path.h"

namespace platform {
namespace {

bool Stat(const std::string& path, struct stat& info) {
  return ::stat(HostPath(path).c_str(), &info) == 0;
}

}  // namespace

bool FileExists(const std::string& path) {
  struct stat info {};
  // Anything that exists and is not a folder counts as a file, devices and sockets included; stat
  // follows links, so a dangling link counts as absent.
  return Stat(path, info) && !S_ISDIR(info.st_mode);
}

bool DirectoryExists(const std::string& path) {
  struct stat info {};
  return Stat(path, info) && S_ISDIR(info.st_mode);
}

bool ForceDirectories(const std::string& path) {
  const std::string host = HostPath(path);
  std::string partial;
  // Runs mkdir on each prefix ending before a slash and on the whole path, ignoring each result:
  // for "/a/b" it tries "/a" then "/a/b". Only the final stat decides, so a folder that already
  // exists, or one made meanwhile by another process, still succeeds.
  for (std::size_t i = 0; i <= host.size(); ++i) {
    if (i == host.size() || host[i] == '/') {
      partial = host.substr(0, i);
      if (!partial.empty()) {
        ::mkdir(partial.c_str(), 0777);
      }
    }
  }
  struct stat info {};
  return ::stat(host.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool DeleteFile(const std::string& path) { return ::unlink(HostPath(path).c_str()) == 0; }

bool RenameFile(const std::string& from, const std::string& to) {
  const std::string host_to = HostPath(to);
  struct stat info {};
  // lstat, not stat, so a link at the target, even one pointing nowhere, also blocks the rename;
  // the check and the rename are separate steps.
  if (::lstat(host_to.c_str(), &info) == 0) {
    return false;  // like Windows, never replace an existing target
  }
  return std::rename(HostPath(from).c_str(), host_to.c_str()) == 0;
}

bool ReplaceFile(const std::string& from, const std::string& to) {
  // POSIX rename replaces an existing target in one step.
  return std::rename(HostPath(from).c_str(), HostPath(to).c_str()) == 0;
}

std::optional<std::uint32_t> FileGetAttr(const std::string& path) {
  struct stat info {};
  if (!Stat(path, info)) {
    return std::nullopt;
  }
  // Only the owner's write bit is read: mode 0444 on a file gives archive plus read-only, and a
  // folder gets the directory attribute in place of archive.
  std::uint32_t attributes = S_ISDIR(info.st_mode) ? kFileAttrDirectory : kFileAttrArchive;
  if ((info.st_mode & S_IWUSR) == 0) {
    attributes |= kFileAttrReadOnly;
  }
  return attributes;
}

bool FileSetAttr(const std::string& path, std::uint32_t attributes) {
  const std::string host = HostPath(path);
  struct stat info {};
  if (::stat(host.c_str(), &info) != 0) {
    return false;
  }
  return ::chmod(host.c_str(), ModeWithAttributes(info.st_mode, attributes)) == 0;
}

bool FileSetDosDateTime(const std::string& path, std::uint16_t dos_date, std::uint16_t dos_time) {
  const auto times = DosWriteTimes(dos_date, dos_time);
  // When DosWriteTimes yields nothing, false returns before the file is touched; flag 0 makes
  // utimensat follow a final link.
  return times && ::utimensat(AT_FDCWD, HostPath(path).c_str(), times->data(), 0) == 0;
}

std::string SpecialFolder(TSpecialFolder folder) {
  const std::string path = SpecialFolderPath(folder);
  // Creation is attempted and its result ignored, so the path comes back even when the folder
  // could not be made.
  ForceDirectories(path);
  return path;
}

std::string CurrentDirectory() {
  std::string host(256, '\0');
  // getcwd fails with ERANGE while the buffer is too small, so the buffer doubles (256, 512, 1024,
  // ...) until the path fits; any other error throws.
  while (::getcwd(host.data(), host.size()) == nullptr) {
    if (errno != ERANGE) {
      throw EPlatformError(std::string("Cannot read the current folder: ") + std::strerror(errno));
    }
    host.resize(host.size() * 2);
  }
  // Trims the string to the terminating NUL that getcwd wrote.
  host.resize(std::strlen(host.c_str()));
  const std::string ansi = Utf8ToAnsi(host);
  // Utf8ToAnsi marks what it cannot convert with '?', and every "\" of an engine path is a
  // separator on the host: a path so changed would name another file, so the folder is
  // refused instead.
  if (AnsiToUtf8(ansi) != host || host.find('\\') != std::string::npos) {
    throw EPlatformError("The current folder \"" + ansi +
                         "\" has a name that an engine path cannot hold");
  }
  return ansi;
}

std::uint64_t AvailablePhysicalMemory() {
  std::ifstream meminfo("/proc/meminfo");
  std::string key;
  std::uint64_t value = 0;
  std::string unit;
  // Each meminfo line reads as name, value and unit; MemAvailable is given in kB, hence the factor
  // 1024.
  while (meminfo >> key >> value >> unit) {
    if (key == "MemAvailable:") {
      return value * 1024;
    }
  }
  // Without that line, the free page count times the page size is used, and 256 MiB when either
  // value is unavailable.
  const long pages = ::sysconf(_SC_AVPHYS_PAGES);
  const long page_size = ::sysconf(_SC_PAGESIZE);
  return pages > 0 && page_size > 0
             ? static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(page_size)
             : std::uint64_t{256} << 20;
}

}  // namespace platform
