#include "platform/atomic_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include "platform/error.h"
#include "platform/posix/owned_fd.h"

namespace platform {
namespace {

// The file being written aside. Until Commit(), destroying it closes and removes it, so a
// raise anywhere before the rename leaves the folder as it was.
class TTempFile final {
 public:
  TTempFile(TOwnedFd fd, std::string path) : fd_(std::move(fd)), path_(std::move(path)) {}
  ~TTempFile() {
    fd_.Reset();
    if (!committed_) {
      ::unlink(path_.c_str());
    }
  }
  TTempFile(const TTempFile&) = delete;
  TTempFile& operator=(const TTempFile&) = delete;

  int Fd() const { return fd_.Get(); }
  const std::string& Path() const { return path_; }
  // Closes the descriptor; returns the errno of a failed close, else 0.
  int Close() { return fd_.Close(); }
  void Commit() { committed_ = true; }

 private:
  TOwnedFd fd_;
  std::string path_;
  bool committed_ = false;
};

[[noreturn]] void Fail(const std::string& shown_name, int error) {
  throw EPlatformError("Cannot write file \"" + shown_name + "\": " + std::strerror(error));
}

// Creates a file of a name not yet taken beside `host_path`: the process id and a counter
// keep two writers (in this or another process) from sharing one.
TTempFile CreateBeside(const std::string& host_path, const std::string& shown_name) {
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string temp = host_path + "." + std::to_string(::getpid()) + "." +
                             std::to_string(counter.fetch_add(1)) + ".tmp";
    TOwnedFd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (fd.Valid()) {
      return TTempFile(std::move(fd), temp);
    }
    if (errno != EEXIST) {
      Fail(shown_name, errno);
    }
  }
  Fail(shown_name, EEXIST);
}

void WriteAll(int fd, std::span<const std::uint8_t> data, const std::string& shown_name) {
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t written = ::write(fd, data.data() + done, data.size() - done);
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      Fail(shown_name, errno);
    }
    done += static_cast<std::size_t>(written);
  }
}

// Pushes the rename itself to the disk. Best effort: the new content is already in place and
// complete, so a folder that refuses fsync changes nothing the caller could act on.
void SyncFolderOf(const std::string& host_path) {
  const std::size_t slash = host_path.rfind('/');
  const std::string folder =
      slash == std::string::npos ? "." : (slash == 0 ? "/" : host_path.substr(0, slash));
  const TOwnedFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.Valid()) {
    ::fsync(fd.Get());
  }
}

}  // namespace

void WriteFileAtomically(const std::string& host_path, std::span<const std::uint8_t> data,
                         const std::string& shown_name) {
  TTempFile temp = CreateBeside(host_path, shown_name);
  struct stat old {};
  if (::stat(host_path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
    ::fchmod(temp.Fd(), old.st_mode & 07777);  // a failure leaves the usual new-file mode
  }
  WriteAll(temp.Fd(), data, shown_name);
  if (::fsync(temp.Fd()) != 0) {
    Fail(shown_name, errno);
  }
  if (const int error = temp.Close(); error != 0) {
    Fail(shown_name, error);
  }
  if (::rename(temp.Path().c_str(), host_path.c_str()) != 0) {
    Fail(shown_name, errno);
  }
  temp.Commit();
  SyncFolderOf(host_path);
}

}  // namespace platform
