#include "platform/posix/open_watch.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/statfs.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>

namespace platform {
namespace {

// File systems on which every opening of a file goes through this machine's kernel, which
// therefore breaks the lease (values of statfs' f_type). Anything else (NFS, SMB/CIFS, FUSE,
// 9p, Ceph, an unknown type) may be opened and written from another machine, or behind the
// kernel's back, without anybody telling this one: no watch there.
constexpr std::array<std::uint32_t, 10> kLocalFileSystems{
    0xEF53,      // ext2, ext3, ext4
    0x58465342,  // xfs
    0x9123683E,  // btrfs
    0x01021994,  // tmpfs
    0x858458F6,  // ramfs
    0xF2F52010,  // f2fs
    0x794C7630,  // overlay
    0x3153464A,  // jfs
    0x52654973,  // reiserfs
    0xCA451A4E,  // bcachefs
};

// The lease tells the owner of an opening through this signal, which the kernel ignores by
// default: should it arrive while another handler than ours is in place, or a default one,
// nothing happens but a later look asking the host.
constexpr int kWatchSignal = SIGURG;

// The host lets a waiting opener in by itself once the lease-break time has passed (45 s by
// default; a system setting). A look asks the host when its last question is older than this,
// far less than any break time accepted below, so a break the signal never told of is seen
// while the opener still waits.
constexpr std::int64_t kAskEveryMs = 100;
constexpr long kLeastBreakSeconds = 1;

// Each watched descriptor's state, indexed by descriptor: the signal handler may touch nothing
// else. Descriptors from kMaxWatchedFd on get no watch.
constexpr int kMaxWatchedFd = 4096;
enum TState : std::uint8_t {
  kFree = 0,       // no watch on this descriptor
  kQuiet = 1,      // watched, nobody else has opened the file
  kHeld = 2,       // as kQuiet, inside a Hold
  kHeldBroken = 3, // an opener began inside a Hold and waits for Release
  kOpened = 4,     // an opener was let in: the watch is over
};
std::array<std::atomic<std::uint8_t>, kMaxWatchedFd> g_states{};
std::atomic<int> g_in_handler{0};  // handlers running now, on any thread
static_assert(std::atomic<std::uint8_t>::is_always_lock_free);
static_assert(std::atomic<int>::is_always_lock_free);

void LetOpenerIn(int fd) {
  ::fcntl(fd, F_SETLEASE, F_UNLCK);
}

// Runs when an opening of a watched file begins to wait: lets it in unless a Hold is on, in
// which case Release does. Async-signal-safe: atomics and fcntl only.
void OnOpening(int, siginfo_t* info, void*) {
  const int saved_errno = errno;
  g_in_handler.fetch_add(1);
  const int fd = info->si_fd;
  if (info->si_code == POLL_MSG && fd >= 0 && fd < kMaxWatchedFd) {
    std::atomic<std::uint8_t>& state = g_states[static_cast<std::size_t>(fd)];
    std::uint8_t seen = state.load();
    while (seen == kQuiet || seen == kHeld) {
      const std::uint8_t next = seen == kQuiet ? kOpened : kHeldBroken;
      if (state.compare_exchange_weak(seen, next)) {
        if (next == kOpened) {
          LetOpenerIn(fd);
        }
        break;
      }
    }
  }
  g_in_handler.fetch_sub(1);
  errno = saved_errno;
}

// Installs the handler once; false when the program already handles the signal itself.
bool HandlerInstalled() {
  static const bool installed = [] {
    struct sigaction old {};
    if (::sigaction(kWatchSignal, nullptr, &old) != 0 || (old.sa_flags & SA_SIGINFO) != 0 ||
        (old.sa_handler != SIG_DFL && old.sa_handler != SIG_IGN)) {
      return false;
    }
    struct sigaction action {};
    action.sa_sigaction = OnOpening;
    action.sa_flags = SA_SIGINFO | SA_RESTART;  // the program's own calls go on as if nothing came
    sigemptyset(&action.sa_mask);
    return ::sigaction(kWatchSignal, &action, nullptr) == 0;
  }();
  return installed;
}

// The host's lease-break time in seconds, or -1 when it cannot be read.
long LeaseBreakSeconds() {
  const int fd = ::open("/proc/sys/fs/lease-break-time", O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return -1;
  }
  char text[32] = {};
  const ssize_t n = ::read(fd, text, sizeof text - 1);
  ::close(fd);
  if (n <= 0) {
    return -1;
  }
  char* end = nullptr;
  const long seconds = std::strtol(text, &end, 10);
  return end == text ? -1 : seconds;
}

bool OnLocalFileSystem(int fd) {
  struct statfs info {};
  if (::fstatfs(fd, &info) != 0) {
    return false;
  }
  const auto type = static_cast<std::uint32_t>(info.f_type);
  for (const std::uint32_t local : kLocalFileSystems) {
    if (type == local) {
      return true;
    }
  }
  return false;
}

// Milliseconds of the coarse monotonic clock: read without a system call.
std::int64_t NowMs() {
  struct timespec now {};
  ::clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

}  // namespace

TOpenWatch::TOpenWatch(TOpenWatch&& other) noexcept
    : fd_(other.fd_), asked_at_ms_(other.asked_at_ms_) {
  other.fd_ = -1;
}

TOpenWatch& TOpenWatch::operator=(TOpenWatch&& other) noexcept {
  if (this != &other) {
    Stop();
    fd_ = other.fd_;
    asked_at_ms_ = other.asked_at_ms_;
    other.fd_ = -1;
  }
  return *this;
}

bool TOpenWatch::Start(int fd) {
  if (fd_ >= 0) {
    return true;
  }
  if (fd < 0 || fd >= kMaxWatchedFd || !OnLocalFileSystem(fd) || !HandlerInstalled() ||
      LeaseBreakSeconds() < kLeastBreakSeconds) {
    return false;
  }
  std::atomic<std::uint8_t>& state = g_states[static_cast<std::size_t>(fd)];
  state.store(kQuiet);
  // The signal is set before each lease: the host forgets it when a lease goes. A lease is
  // refused while anybody else has the file open, or to a user who neither owns the file nor
  // may take leases on it.
  if (::fcntl(fd, F_SETSIG, kWatchSignal) != 0 || ::fcntl(fd, F_SETLEASE, F_WRLCK) != 0) {
    state.store(kFree);
    return false;
  }
  fd_ = fd;
  asked_at_ms_ = NowMs();
  return true;
}

bool TOpenWatch::OpenedSince() {
  if (fd_ < 0) {
    return true;
  }
  const std::uint8_t state = g_states[static_cast<std::size_t>(fd_)].load();
  if (state == kOpened) {
    Stop();
    return true;
  }
  if (NowMs() - asked_at_ms_ >= kAskEveryMs) {
    return AskHost();
  }
  return false;
}

bool TOpenWatch::AskHost() {
  asked_at_ms_ = NowMs();
  if (::fcntl(fd_, F_GETLEASE) == F_WRLCK) {
    return false;  // whole, and no opener waiting
  }
  // An opener waits (or the host let one in after the break time): inside a Hold it waits
  // on until Release; otherwise it comes in now.
  std::atomic<std::uint8_t>& state = g_states[static_cast<std::size_t>(fd_)];
  std::uint8_t held = kHeld;
  if (state.compare_exchange_strong(held, kHeldBroken) || held == kHeldBroken) {
    return false;
  }
  Stop();
  return true;
}

bool TOpenWatch::Hold() {
  if (OpenedSince()) {
    return false;
  }
  std::uint8_t quiet = kQuiet;
  if (g_states[static_cast<std::size_t>(fd_)].compare_exchange_strong(quiet, kHeld)) {
    return true;
  }
  Stop();  // the signal came in between
  return false;
}

void TOpenWatch::Release() {
  if (fd_ < 0) {
    return;
  }
  std::uint8_t held = kHeld;
  if (!g_states[static_cast<std::size_t>(fd_)].compare_exchange_strong(held, kQuiet)) {
    Stop();  // an opener waits for this moment
  }
}

void TOpenWatch::Stop() noexcept {
  if (fd_ < 0) {
    return;
  }
  g_states[static_cast<std::size_t>(fd_)].store(kFree);
  // A handler that read the state before the store may still be about to touch this
  // descriptor's lease; once none runs, no handler touches it again (it reads kFree).
  while (g_in_handler.load() != 0) {
    ::sched_yield();
  }
  LetOpenerIn(fd_);
  fd_ = -1;
}

}  // namespace platform
