#include "platform/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_system.h"
#include "platform/host_path.h"
#include "platform/posix/host_file_meta.h"
#include "platform/posix/open_watch.h"
#include "platform/posix/owned_fd.h"

namespace platform {

// Sharing is emulated with open-file-description locks on a byte range past 2 GiB, which no
// database or package reaches: a share-exclusive open holds a write lock there, any other
// open a read lock, so an exclusive open and any second open exclude each other, across
// processes and between handles of one process, as Windows share modes do.
struct TFile::THost {
  explicit THost(TOwnedFd descriptor) : fd(std::move(descriptor)) {}
  // Declared first so that it closes last: the watch goes before the file it watches.
  TOwnedFd fd;
  TOpenWatch watch;  // watches fd, or nothing
};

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

std::string ErrnoText(const std::string& what, const std::string& path, int error) {
  return what + " \"" + path + "\": " + std::strerror(error);
}

EFileError OpenError(const std::string& path, int error) {
  const auto reason = error == ENOENT                       ? EFileError::TReason::NotFound
                      : (error == EACCES || error == EROFS) ? EFileError::TReason::AccessDenied
                                                            : EFileError::TReason::Other;
  return EFileError(ErrnoText("Cannot open file", path, error), reason);
}

}  // namespace

TFile::TFile() = default;
TFile::~TFile() {
  Close();
}
TFile::TFile(std::unique_ptr<THost> host) : host_(std::move(host)) {}
TFile::TFile(TFile&& other) noexcept = default;

TFile& TFile::operator=(TFile&& other) noexcept {
  if (this != &other) {
    Close();
    host_ = std::move(other.host_);
  }
  return *this;
}

void TFile::Close() {
  if (host_) {
    host_->watch.Stop();
    host_->fd.Reset();  // releases every OFD lock taken through this description
    host_.reset();
  }
}

// The descriptor of an open file, or -1 (which every call refuses with EBADF).
static int Fd(const std::unique_ptr<TFile::THost>& host) {
  return host ? host->fd.Get() : -1;
}

TFile TFile::Open(const std::string& path, TFileAccess access, TFileShare share,
                  TFileCreation creation) {
  const std::string host = HostPath(path);
  int flags = O_CLOEXEC;
  flags |= access == TFileAccess::ReadWrite ? O_RDWR : O_RDONLY;
  if (creation == TFileCreation::CreateAlways) {
    flags |= O_CREAT;
  }
  TOwnedFd opened(::open(host.c_str(), flags, 0666));
  if (!opened.Valid()) {
    throw OpenError(path, errno);
  }
  TFile file(std::make_unique<THost>(std::move(opened)));
  const int fd = Fd(file.host_);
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
          file = TFile(std::make_unique<THost>(std::move(writer)));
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
  return TFile(std::make_unique<THost>(std::move(fd)));
}

TFile TFile::CreateUnshared(const std::string& path) {
  // A folder in the way fails here (EISDIR).
  TOwnedFd fd(::open(HostPath(path).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (!fd.Valid()) {
    throw OpenError(path, errno);
  }
  return TFile(std::make_unique<THost>(std::move(fd)));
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
    const ssize_t n =
        ::preadv(Fd(host_), vectors.data() + first, static_cast<int>(vectors.size() - first),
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
    const ssize_t n = ::pwrite(Fd(host_), data.data() + done, data.size() - done,
                               static_cast<off_t>(offset + done));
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
  if (::fstat(Fd(host_), &info) != 0) {
    throw EPlatformError(std::string("Cannot read file size: ") + std::strerror(errno));
  }
  return static_cast<std::uint64_t>(info.st_size);
}

void TFile::Truncate(std::uint64_t size) {
  if (::ftruncate(Fd(host_), static_cast<off_t>(size)) != 0) {
    throw EPlatformError(std::string("Cannot set file size: ") + std::strerror(errno));
  }
}

void TFile::Flush() {
  if (::fsync(Fd(host_)) != 0) {
    throw EPlatformError(std::string("Cannot flush file: ") + std::strerror(errno));
  }
}

bool TFile::SetDosDateTime(std::uint16_t dos_date, std::uint16_t dos_time) {
  const auto times = DosWriteTimes(dos_date, dos_time);
  return times && ::futimens(Fd(host_), times->data()) == 0;
}

bool TFile::SetAttr(std::uint32_t attributes) {
  struct stat info {};
  if (::fstat(Fd(host_), &info) != 0) {
    return false;
  }
  const mode_t old_mode = info.st_mode & 07777;
  const mode_t mode = ModeWithAttributes(old_mode, attributes);
  return mode == old_mode || ::fchmod(Fd(host_), mode) == 0;
}

bool TFile::TryLockByte(std::uint64_t offset) {
  if (OfdLock(Fd(host_), F_WRLCK, static_cast<off_t>(offset), 1)) {
    return true;
  }
  // A read-only description cannot hold a write lock; its read lock still excludes every
  // writer's lock, which is all a reader has to keep out.
  return errno == EBADF && OfdLock(Fd(host_), F_RDLCK, static_cast<off_t>(offset), 1);
}

void TFile::UnlockByte(std::uint64_t offset) {
  OfdLock(Fd(host_), F_UNLCK, static_cast<off_t>(offset), 1);
}

bool TFile::OthersHoldOpen() const {
  // Every open holds a lock on the share range (a read lock unless exclusive); a write lock
  // there conflicts with any of them but this description's own.
  struct flock probe {};
  probe.l_type = F_WRLCK;
  probe.l_whence = SEEK_SET;
  probe.l_start = kShareLockOffset;
  probe.l_len = kShareLockLength;
  if (::fcntl(Fd(host_), F_OFD_GETLK, &probe) != 0) {
    throw EPlatformError(std::string("Cannot read file locks: ") + std::strerror(errno));
  }
  return probe.l_type != F_UNLCK;
}

bool TFile::WatchOpens() {
  return host_ && host_->watch.Start(host_->fd.Get());
}

bool TFile::OpenedSince() {
  return !host_ || host_->watch.OpenedSince();
}

bool TFile::HoldAlone() {
  return host_ && host_->watch.Hold();
}

void TFile::ReleaseAlone() {
  if (host_) {
    host_->watch.Release();
  }
}

void TFile::EndWatch() {
  if (host_) {
    host_->watch.Stop();
  }
}

}  // namespace platform
