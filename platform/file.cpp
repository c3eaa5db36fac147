#include "platform/file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_system.h"
#include "platform/host_file_meta.h"
#include "platform/host_path.h"

namespace platform {
namespace {

// The byte range whose locks stand for Windows share modes.
constexpr off_t kShareLockOffset = off_t{1} << 31;
constexpr off_t kShareLockLength = 1;

bool OfdLock(int fd, short type, off_t offset, off_t length) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = offset;
  lock.l_len = length;
  return fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

// The watch of an open file tells of an opening through a signal to the watching thread, sent
// by the host as the opening happens: the thread counts it in its handler before it runs any
// more of its own code (the kernel delivers a thread's pending signal before it returns to it
// from any call), so a read that follows another opener's writes sees the count changed, and
// asks the host only then. SIGURG is ignored by default: should it ever arrive while another
// handler than ours is in place, it does nothing. When the program already handles SIGURG
// itself, the watch asks the host at every look instead.
constexpr int kWatchSignal = SIGURG;

std::atomic<std::uint64_t> g_watch_signals{0};  // signals counted since the program started
static_assert(std::atomic<std::uint64_t>::is_always_lock_free);

void CountWatchSignal(int) {
  g_watch_signals.fetch_add(1, std::memory_order_relaxed);
}

// Installs the handler once; false when the signal already had a handler of the program's.
bool WatchSignalInstalled() {
  static const bool installed = [] {
    struct sigaction old {};
    if (::sigaction(kWatchSignal, nullptr, &old) != 0 || (old.sa_flags & SA_SIGINFO) != 0 ||
        (old.sa_handler != SIG_DFL && old.sa_handler != SIG_IGN)) {
      return false;
    }
    struct sigaction action {};
    action.sa_handler = CountWatchSignal;
    action.sa_flags = SA_RESTART;  // the program's own calls go on as if nothing came
    sigemptyset(&action.sa_mask);
    return ::sigaction(kWatchSignal, &action, nullptr) == 0;
  }();
  return installed;
}

// Has the host signal the calling thread whenever an event is queued on `watch`.
bool SignalOnEvents(int watch) {
  struct f_owner_ex owner {};
  owner.type = F_OWNER_TID;
  owner.pid = ::gettid();
  const int flags = ::fcntl(watch, F_GETFL);
  return flags >= 0 && ::fcntl(watch, F_SETSIG, kWatchSignal) == 0 &&
         ::fcntl(watch, F_SETOWN_EX, &owner) == 0 && ::fcntl(watch, F_SETFL, flags | O_ASYNC) == 0;
}

std::string ErrnoText(const std::string& what, const std::string& path, int error) {
  return what + " \"" + path + "\": " + std::strerror(error);
}

EFileError OpenError(const std::string& path, int error) {
  const auto reason = error == ENOENT                     ? EFileError::TReason::NotFound
                      : (error == EACCES || error == EROFS) ? EFileError::TReason::AccessDenied
                                                            : EFileError::TReason::Other;
  return EFileError(ErrnoText("Cannot open file", path, error), reason);
}

}  // namespace

void TFile::Close() {
  watch_fd_.Reset();
  fd_.Reset();  // releases every OFD lock taken through this description
}

TFile TFile::Open(const std::string& path, TFileAccess access, TFileShare share,
                  TFileCreation creation) {
  const std::string host = HostPath(path);
  int flags = O_CLOEXEC;
  flags |= access == TFileAccess::ReadWrite ? O_RDWR : O_RDONLY;
  if (creation == TFileCreation::CreateAlways) {
    flags |= O_CREAT;
  }
  TFile file(TOwnedFd(::open(host.c_str(), flags, 0666)));
  if (!file.fd_.Valid()) {
    throw OpenError(path, errno);
  }
  const int fd = file.fd_.Get();
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    throw EFileError("Cannot open file \"" + path + "\": it is a folder",
                     EFileError::TReason::AccessDenied);
  }
  // A write lock needs a descriptor open for writing; a read-only exclusive open borrows one.
  bool locked = false;
  if (share == TFileShare::Exclusive) {
    if (access == TFileAccess::ReadWrite) {
      locked = OfdLock(fd, F_WRLCK, kShareLockOffset, kShareLockLength);
    } else {
      TOwnedFd writer(::open(host.c_str(), O_RDWR | O_CLOEXEC));
      if (writer.Valid()) {
        // The lock belongs to the borrowed description; keep that one and drop the first.
        locked = OfdLock(writer.Get(), F_WRLCK, kShareLockOffset, kShareLockLength);
        if (locked) {
          file = TFile(std::move(writer));
        }
      } else {
        locked = OfdLock(fd, F_RDLCK, kShareLockOffset, kShareLockLength);
      }
    }
  } else {
    locked = OfdLock(fd, F_RDLCK, kShareLockOffset, kShareLockLength);
  }
  if (!locked) {
    throw EFileError("Cannot open file \"" + path + "\": it is being used by another process",
                     EFileError::TReason::SharingViolation);
  }
  if (creation == TFileCreation::CreateAlways && access == TFileAccess::ReadWrite) {
    file.Truncate(0);
  }
  return file;
}

std::optional<TFile> TFile::CreateNew(const std::string& path) {
  TOwnedFd fd(::open(HostPath(path).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  if (!fd.Valid()) {
    if (errno == EEXIST) {
      return std::nullopt;
    }
    throw OpenError(path, errno);
  }
  return TFile(std::move(fd));
}

TFile TFile::CreateUnshared(const std::string& path) {
  // A folder in the way fails here (EISDIR).
  TOwnedFd fd(::open(HostPath(path).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (!fd.Valid()) {
    throw OpenError(path, errno);
  }
  return TFile(std::move(fd));
}

std::size_t TFile::ReadAt(std::uint64_t offset, std::span<std::uint8_t> buffer) const {
  return ReadAt(offset, std::span<const std::span<std::uint8_t>>(&buffer, 1));
}

std::size_t TFile::ReadAt(std::uint64_t offset,
                          std::span<const std::span<std::uint8_t>> buffers) const {
  // A few buffers (a page, or a scan's read ahead) need no allocation.
  constexpr std::size_t kOnStack = 32;
  std::array<struct iovec, kOnStack> on_stack;
  std::vector<struct iovec> on_heap(buffers.size() > kOnStack ? buffers.size() : 0);
  const std::span<struct iovec> vectors =
      buffers.size() > kOnStack ? std::span<struct iovec>(on_heap)
                                : std::span<struct iovec>(on_stack.data(), buffers.size());
  std::size_t total = 0;
  for (std::size_t i = 0; i < buffers.size(); ++i) {
    vectors[i] = iovec{buffers[i].data(), buffers[i].size()};
    total += buffers[i].size();
  }
  std::size_t done = 0;
  std::size_t first = 0;  // the vector holding byte `done`
  while (done < total) {
    const ssize_t n = ::preadv(fd_.Get(), vectors.data() + first,
                               static_cast<int>(vectors.size() - first),
                               static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      throw EPlatformError(std::string("Read error: ") + std::strerror(errno));
    }
    if (n == 0) {
      break;
    }
    done += static_cast<std::size_t>(n);
    // Past what was read, the rest of the vectors ask again.
    std::size_t skip = static_cast<std::size_t>(n);
    while (first < vectors.size() && skip >= vectors[first].iov_len) {
      skip -= vectors[first].iov_len;
      ++first;
    }
    if (first < vectors.size()) {
      vectors[first].iov_base = static_cast<std::uint8_t*>(vectors[first].iov_base) + skip;
      vectors[first].iov_len -= skip;
    }
  }
  return done;
}

void TFile::WriteAt(std::uint64_t offset, std::span<const std::uint8_t> data) {
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n =
        ::pwrite(fd_.Get(), data.data() + done, data.size() - done, static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      throw EPlatformError(std::string("Write error: ") + std::strerror(errno));
    }
    done += static_cast<std::size_t>(n);
  }
}

std::uint64_t TFile::Size() const {
  struct stat info {};
  if (::fstat(fd_.Get(), &info) != 0) {
    throw EPlatformError(std::string("Cannot read file size: ") + std::strerror(errno));
  }
  return static_cast<std::uint64_t>(info.st_size);
}

void TFile::Truncate(std::uint64_t size) {
  if (::ftruncate(fd_.Get(), static_cast<off_t>(size)) != 0) {
    throw EPlatformError(std::string("Cannot set file size: ") + std::strerror(errno));
  }
}

void TFile::Flush() {
  if (::fsync(fd_.Get()) != 0) {
    throw EPlatformError(std::string("Cannot flush file: ") + std::strerror(errno));
  }
}

bool TFile::SetDosDateTime(std::uint16_t dos_date, std::uint16_t dos_time) {
  const auto times = DosWriteTimes(dos_date, dos_time);
  return times && ::futimens(fd_.Get(), times->data()) == 0;
}

bool TFile::SetAttr(std::uint32_t attributes) {
  struct stat info {};
  if (::fstat(fd_.Get(), &info) != 0) {
    return false;
  }
  const mode_t old_mode = info.st_mode & 07777;
  const mode_t mode = ModeWithAttributes(old_mode, attributes);
  return mode == old_mode || ::fchmod(fd_.Get(), mode) == 0;
}

bool TFile::TryLockByte(std::uint64_t offset) {
  if (OfdLock(fd_.Get(), F_WRLCK, static_cast<off_t>(offset), 1)) {
    return true;
  }
  // A read-only description cannot hold a write lock; its read lock still excludes every
  // writer's lock, which is all a reader has to keep out.
  return errno == EBADF && OfdLock(fd_.Get(), F_RDLCK, static_cast<off_t>(offset), 1);
}

void TFile::UnlockByte(std::uint64_t offset) {
  OfdLock(fd_.Get(), F_UNLCK, static_cast<off_t>(offset), 1);
}

bool TFile::OthersHoldOpen() const {
  // Every open holds a lock on the share range (a read lock unless exclusive); a write lock
  // there conflicts with any of them but this description's own.
  struct flock probe {};
  probe.l_type = F_WRLCK;
  probe.l_whence = SEEK_SET;
  probe.l_start = kShareLockOffset;
  probe.l_len = kShareLockLength;
  if (::fcntl(fd_.Get(), F_OFD_GETLK, &probe) != 0) {
    throw EPlatformError(std::string("Cannot read file locks: ") + std::strerror(errno));
  }
  return probe.l_type != F_UNLCK;
}

bool TFile::WatchOpens() {
  if (watch_fd_.Valid()) {
    return true;
  }
  TOwnedFd watch(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
  if (!watch.Valid()) {
    return false;
  }
  // Through the descriptor's own entry: the watch is on this very file, whatever its name
  // became meanwhile.
  const std::string self = "/proc/self/fd/" + std::to_string(fd_.Get());
  if (::inotify_add_watch(watch.Get(), self.c_str(), IN_OPEN) < 0) {
    return false;
  }
  watch_fd_ = std::move(watch);
  signalled_ = WatchSignalInstalled() && SignalOnEvents(watch_fd_.Get());
  // An opening between the watch's start and its signal sent none: the first look asks.
  signals_seen_ = g_watch_signals.load(std::memory_order_relaxed) - 1;
  return true;
}

bool TFile::OpenedSince() {
  if (!watch_fd_.Valid()) {
    return true;
  }
  if (signalled_) {
    const std::uint64_t signals = g_watch_signals.load(std::memory_order_relaxed);
    if (signals == signals_seen_) {
      return false;  // no opening of any watched file since the last look
    }
    signals_seen_ = signals;
  }
  alignas(struct inotify_event) char events[sizeof(struct inotify_event) + 256];
  const ssize_t n = ::read(watch_fd_.Get(), events, sizeof events);
  if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
    return false;
  }
  // Opened (or the watch failed): that stays so, and the watch has nothing more to tell.
  watch_fd_.Reset();
  return true;
}

}  // namespace platform
