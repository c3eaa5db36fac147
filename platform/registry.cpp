#include "platform/registry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <span>
#include <system_error>
#include <utility>

#include "platform/atomic_write.h"
#include "platform/code_page.h"
#include "platform/error.h"
#include "platform/owned_fd.h"
#include "platform/registry_text.h"
#include "platform/whole_file.h"
#include "platform/windows_path.h"

namespace platform {
namespace {

constexpr char kLocalMachineName[] = "HKEY_LOCAL_MACHINE";
constexpr char kRegistryFileName[] = "HKEY_LOCAL_MACHINE.reg";
constexpr char kLockSuffix[] = ".lock";

// Host paths are UTF-8, messages Windows-1252 like every engine text.
std::string Shown(const std::string& host_path) {
  return Utf8ToAnsi(host_path);
}

[[noreturn]] void Fail(const char* what, const std::string& host_path, int error) {
  throw EPlatformError(std::string(what) + " \"" + Shown(host_path) +
                       "\": " + std::strerror(error));
}

// The exclusive advisory lock on the sidecar file, held from construction to destruction.
class TRegistryLock final {
 public:
  explicit TRegistryLock(const std::string& registry_file) {
    const std::string path = registry_file + kLockSuffix;
    fd_.Reset(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666));
    if (!fd_.Valid()) {
      Fail("Cannot open the lock file", path, errno);
    }
    while (::flock(fd_.Get(), LOCK_EX) != 0) {
      if (errno != EINTR) {
        Fail("Cannot lock", path, errno);
      }
    }
  }

 private:
  TOwnedFd fd_;  // closing it releases the lock
};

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

}  // namespace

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
    if (!std::filesystem::is_directory(root_folder, error)) {
      return std::nullopt;
    }
    std::string file = RegistryFilePath();
    LoadText(file);
    // Taking the lock proves that W takes new files, which every write needs.
    const TRegistryLock lock(file);
    return TRegistryKey(std::move(file), std::move(*key));
  } catch (const EPlatformError&) {
    return std::nullopt;  // a key that cannot be opened is no error to its caller
  }
}

void TRegistryKey::WriteString(const std::string& name, const std::string& value) {
  const TRegistryLock lock(file_);
  TRegistryText text = LoadText(file_);
  text.WriteString(key_, name, value);
  const std::string content = text.Text();
  WriteFileAtomically(
      file_, std::span(reinterpret_cast<const std::uint8_t*>(content.data()), content.size()),
      Shown(file_));
}

std::optional<std::string> TRegistryKey::ReadString(const std::string& name) const {
  return LoadText(file_).ReadString(key_, name);
}

}  // namespace platform
