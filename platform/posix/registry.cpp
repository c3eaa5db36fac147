// Registry keys on the POSIX host: they live in a REGEDIT4 text file in the Windows root W,
// "HKEY_LOCAL_MACHINE.reg", which regedit can import; a key's section appears in the file with
// its first value. A write reads the file, changes one value line and replaces the file whole
// (written aside, pushed to the disk, renamed over), under an advisory lock on the folder W
// itself, so that two processes writing at once never lose each other's values, a crash never
// leaves half a file, and no lock file is ever left in W. Readers take no lock: they see the
// file before or after a write, never during one.
//
// A key can be opened when a write could be done: W is a folder this process may write and
// that does not carry the read-only attribute, and so is the file when it exists. Read-only
// (the owner's write permission, as everywhere on the host) counts even for a user whom the
// system would let write anyway.

#include "platform/registry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <span>
#include <system_error>
#include <utility>

#include "platform/atomic_write.h"
#include "platform/code_page.h"
#include "platform/error.h"
#include "platform/posix/owned_fd.h"
#include "platform/registry_text.h"
#include "platform/whole_file.h"
#include "platform/windows_path.h"

namespace platform {
namespace {

constexpr char kLocalMachineName[] = "HKEY_LOCAL_MACHINE";
constexpr char kRegistryFileName[] = "HKEY_LOCAL_MACHINE.reg";

// Host paths are UTF-8, messages Windows-1252 like every engine text.
std::string Shown(const std::string& host_path) {
  return Utf8ToAnsi(host_path);
}

[[noreturn]] void Fail(const char* what, const std::string& host_path, int error) {
  throw EPlatformError(std::string(what) + " \"" + Shown(host_path) +
                       "\": " + std::strerror(error));
}

// The exclusive advisory lock on the folder that holds the registry file, held from
// construction to destruction. The folder, unlike the file, keeps its identity while writes
// replace the file, and locking it leaves nothing behind in it.
class TRegistryLock final {
 public:
  explicit TRegistryLock(const std::string& folder) {
    fd_.Reset(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd_.Valid()) {
      Fail("Cannot open the folder", folder, errno);
    }
    while (::flock(fd_.Get(), LOCK_EX) != 0) {
      if (errno != EINTR) {
        Fail("Cannot lock", folder, errno);
      }
    }
  }

 private:
  TOwnedFd fd_;  // closing it releases the lock
};

// Whether a write to `host_path` could be done: it carries no read-only attribute (the
// owner's write permission) and the system lets this process write it (and, for a folder,
// enter it). ENOENT when it does not exist, EACCES when it may not be written.
int WriteRefusal(const std::string& host_path, bool folder) {
  struct stat info {};
  if (::stat(host_path.c_str(), &info) != 0) {
    return errno;
  }
  if (folder != S_ISDIR(info.st_mode)) {
    return folder ? ENOTDIR : EISDIR;
  }
  if ((info.st_mode & S_IWUSR) == 0 ||
      ::access(host_path.c_str(), folder ? (W_OK | X_OK) : W_OK) != 0) {
    return EACCES;
  }
  return 0;
}

std::string FolderOf(const std::string& host_path) {
  return std::filesystem::path(host_path).parent_path().string();
}

// Raises EPlatformError unless the registry file could be replaced now: its folder and, when
// it exists, the file itself take writes.
void RequireWritable(const std::string& file) {
  const std::string folder = FolderOf(file);
  if (const int error = WriteRefusal(folder, true); error != 0) {
    Fail("Cannot write file", file, error);
  }
  if (const int error = WriteRefusal(file, false); error != 0 && error != ENOENT) {
    Fail("Cannot write file", file, error);
  }
}

TRegistryText LoadText(const std::string& host_path) {
  const std::optional<std::string> content = ReadWholeFile(host_path, Shown(host_path));
  return content ? TRegistryText::Parse(*content, Shown(host_path)) : TRegistryText();
}

// The key's full name, or nothing when `path` cannot name a key.
std::optional<std::string> FullKeyName(TRegistryRoot root, const std::string& path) {
  std::string name;
  switch (root) {
    case TRegistryRoot::LocalMachine:
      name = kLocalMachineName;
      break;
  }
  const std::size_t first = path.find_first_not_of('\\');
  if (first == std::string::npos) {
    return name;  // the root key itself
  }
  const std::string inner = path.substr(first, path.find_last_not_of('\\') - first + 1);
  if (inner.find("\\\\") != std::string::npos ||
      inner.find_first_of(std::string_view("]\r\n\0", 4)) != std::string::npos) {
    return std::nullopt;
  }
  return name + "\\" + inner;
}

// Applies `change` to the text of the registry file `file` under the lock and replaces the file
// when it says something changed; returns what it said.
bool UpdateFile(const std::string& file, const std::function<bool(TRegistryText&)>& change) {
  const TRegistryLock lock(FolderOf(file));
  RequireWritable(file);
  TRegistryText text = LoadText(file);
  if (!change(text)) {
    return false;
  }
  const std::string content = text.Text();
  WriteFileAtomically(
      file, std::span(reinterpret_cast<const std::uint8_t*>(content.data()), content.size()),
      Shown(file));
  return true;
}

}  // namespace

struct TRegistryKey::THost {
  std::string file;  // host path of the registry file
};

TRegistryKey::TRegistryKey(std::shared_ptr<const THost> host, std::string key)
    : host_(std::move(host)), key_(std::move(key)) {}

std::string RegistryFilePath() {
  return WindowsRoot() + "/" + kRegistryFileName;
}

std::optional<TRegistryKey> TRegistryKey::OpenOrCreate(TRegistryRoot root,
                                                       const std::string& path) {
  std::optional<std::string> key = FullKeyName(root, path);
  if (!key) {
    return std::nullopt;
  }
  try {
    const std::string root_folder = WindowsRoot();
    std::error_code error;
    std::filesystem::create_directories(root_folder, error);
    std::string file = RegistryFilePath();
    RequireWritable(file);
    LoadText(file);
    return TRegistryKey(std::make_shared<const THost>(THost{std::move(file)}), std::move(*key));
  } catch (const EPlatformError&) {
    return std::nullopt;  // a key that cannot be opened is no error to its caller
  }
}

std::optional<TRegistryKey> TRegistryKey::OpenForReading(TRegistryRoot root,
                                                         const std::string& path) {
  std::optional<std::string> key = FullKeyName(root, path);
  if (!key) {
    return std::nullopt;
  }
  try {
    return TRegistryKey(std::make_shared<const THost>(THost{RegistryFilePath()}), std::move(*key));
  } catch (const EPlatformError&) {
    return std::nullopt;
  }
}

bool TRegistryKey::CanOpen(TRegistryRoot root, const std::string& path) {
  if (!FullKeyName(root, path)) {
    return false;
  }
  try {
    const std::string file = RegistryFilePath();
    std::string folder = FolderOf(file);
    std::error_code error;
    if (!std::filesystem::exists(folder, error)) {
      // OpenOrCreate would make the folder: its nearest existing parent must take it.
      while (!folder.empty() && !std::filesystem::exists(folder, error)) {
        const std::string parent = FolderOf(folder);
        if (parent == folder) {
          return false;
        }
        folder = parent;
      }
      return WriteRefusal(folder, true) == 0;
    }
    RequireWritable(file);
    LoadText(file);
    return true;
  } catch (const EPlatformError&) {
    return false;
  }
}

void TRegistryKey::WriteString(const std::string& name, const std::string& value) {
  UpdateFile(host_->file, [&](TRegistryText& text) {
    text.WriteString(key_, name, value);
    return true;
  });
}

bool TRegistryKey::DeleteValue(const std::string& name) {
  return UpdateFile(host_->file, [&](TRegistryText& text) { return text.DeleteValue(key_, name); });
}

bool TRegistryKey::DeleteIfEmpty() {
  return UpdateFile(host_->file, [&](TRegistryText& text) { return text.DeleteKeyIfEmpty(key_); });
}

std::optional<std::string> TRegistryKey::ReadString(const std::string& name) const {
  return LoadText(host_->file).ReadString(key_, name);
}

}  // namespace platform
