// On Windows the descriptors are the C runtime's, each over a handle (_open_osfhandle):
// closing one closes its handle.

#include "platform/owned_fd.h"

#include <io.h>

#include <cerrno>

namespace platform {

void TOwnedFd::Reset(int fd) noexcept {
  if (fd_ >= 0 && fd_ != fd) {
    _close(fd_);
  }
  fd_ = fd;
}

int TOwnedFd::Close() noexcept {
  const int fd = Release();
  if (fd < 0) {
    return 0;
  }
  return _close(fd) == 0 ? 0 : errno;
}

}  // namespace platform
