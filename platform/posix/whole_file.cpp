/*
 * Reads a whole file into memory, reporting a missing file as no content and every other open or
 * read failure as an EPlatformError that names the file by `shown_name`.
 */
#include "platform/whole_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/error.h"
#include "platform/posix/owned_fd.h"

namespace platform {
namespace {

[[noreturn]] void Fail(const std::string& shown_name, int error) {
  throw EPlatformError("Cannot read file \"" + shown_name + "\": " + std::strerror(error));
}

}  // namespace

std::optional<std::string> ReadWholeFile(const std::string& host_path,
                                         const std::string& shown_name) {
  const TOwnedFd fd(::open(host_path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.Valid()) {
    // A missing file is an expected case for callers, so it gives nothing rather than an error.
    if (errno == ENOENT) {
      return std::nullopt;
    }
    Fail(shown_name, errno);
  }
  std::string content;
  char buffer[8192];
  for (;;) {
    const ssize_t count = ::read(fd.Get(), buffer, sizeof buffer);
    if (count == 0) {
      break;
    }
    if (count < 0) {
      // A read interrupted by a signal is retried, so only real I/O errors reach Fail.
      if (errno == EINTR) {
        continue;
      }
      Fail(shown_name, errno);
    }
    content.append(buffer, static_cast<std::size_t>(count));
  }
  return content;
}

}  // namespace platform
