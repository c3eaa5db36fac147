/*
 * Reset closes the held descriptor unless it is the one being taken; Close reports close's errno.
 */
#include "platform/posix/owned_fd.h"

#include <unistd.h>

#include <cerrno>

namespace platform {

void TOwnedFd::Reset(int fd) noexcept {
  if (fd_ >= 0 && fd_ != fd) {
    ::close(fd_);
  }
  fd_ = fd;
}

int TOwnedFd::Close() noexcept {
  const int fd = Release();
  if (fd < 0) {
    return 0;
  }
  return ::close(fd) == 0 ? 0 : errno;
}

}  // namespace platform
