#pragma once
// An owned host file descriptor: closed when its owner goes, moved but never copied, so that
// every path out of a function that opened something (a raise included) closes it. Used by
// the POSIX backend only; nothing above platform/ sees a descriptor.

namespace platform {

// Invariant: Get() is an open descriptor this object alone closes, or -1.
class TOwnedFd final {
 public:
  TOwnedFd() = default;
  // Takes `fd` (-1: nothing).
  explicit TOwnedFd(int fd) : fd_(fd) {}
  ~TOwnedFd() { Reset(); }
  TOwnedFd(TOwnedFd&& other) noexcept : fd_(other.Release()) {}
  TOwnedFd& operator=(TOwnedFd&& other) noexcept {
    if (this != &other) {
      Reset(other.Release());
    }
    return *this;
  }
  TOwnedFd(const TOwnedFd&) = delete;
  TOwnedFd& operator=(const TOwnedFd&) = delete;

  int Get() const { return fd_; }
  bool Valid() const { return fd_ >= 0; }
  // Gives the descriptor up without closing it.
  int Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  // Closes the descriptor held, if any, quietly, and takes `fd`.
  void Reset(int fd = -1) noexcept;
  // Closes the descriptor now; the errno of a failed close, else 0.
  int Close() noexcept;

 private:
  int fd_ = -1;
};

}  // namespace platform
