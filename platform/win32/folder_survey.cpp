#include "platform/folder_survey.h"

#include "platform/error.h"
#include "platform/win32/windows_api.h"

namespace platform {
namespace {

// Closes a search handle when it goes.
class TFindHandle final {
 public:
  explicit TFindHandle(HANDLE handle) : handle_(handle) {}
  ~TFindHandle() {
    if (handle_ != INVALID_HANDLE_VALUE) {
      FindClose(handle_);
    }
  }
  TFindHandle(const TFindHandle&) = delete;
  TFindHandle& operator=(const TFindHandle&) = delete;
  HANDLE Get() const { return handle_; }

 private:
  HANDLE handle_;
};

}  // namespace

std::optional<std::string> ExistingPath(const std::string& path) {
  // Windows matches names without regard to case itself; the path is kept as typed.
  if (GetFileAttributesW(win32::Wide(path).c_str()) == INVALID_FILE_ATTRIBUTES) {
    return std::nullopt;
  }
  return path;
}

std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW data{};
  const TFindHandle find(FindFirstFileW(win32::Wide(folder + "\\*").c_str(), &data));
  if (find.Get() == INVALID_HANDLE_VALUE) {
    return names;
  }
  do {
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      names.push_back(win32::Ansi(data.cFileName));
    }
  } while (FindNextFileW(find.Get(), &data));
  return names;
}

std::optional<std::uint64_t> FreeSpace(const std::string& folder) {
  ULARGE_INTEGER available{};
  if (!GetDiskFreeSpaceExW(win32::Wide(folder).c_str(), &available, nullptr, nullptr)) {
    return std::nullopt;
  }
  return available.QuadPart;
}

std::string CannotCreateIn(const std::string& folder) {
  const DWORD attributes = GetFileAttributesW(win32::Wide(folder).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    return win32::SystemMessage(GetLastError());
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    return win32::SystemMessage(ERROR_DIRECTORY);
  }
  // A folder's read-only attribute does not stop new entries on Windows; its access list
  // does. A file that goes when its handle closes asks the very question and leaves nothing.
  wchar_t probe[MAX_PATH] = {};
  if (GetTempFileNameW(win32::Wide(folder).c_str(), L"qvp", 0, probe) == 0) {
    return win32::SystemMessage(GetLastError());
  }
  DeleteFileW(probe);
  if (FreeSpace(folder) == std::uint64_t{0}) {
    return win32::SystemMessage(ERROR_DISK_FULL);
  }
  return {};
}

void CopyFileTo(const std::string& from, const std::string& to) {
  if (!CopyFileW(win32::Wide(from).c_str(), win32::Wide(to).c_str(), TRUE)) {
    throw EPlatformError("Cannot copy \"" + from + "\" to \"" + to +
                         "\": " + win32::SystemMessage(GetLastError()));
  }
  const HANDLE copy = CreateFileW(win32::Wide(to).c_str(), GENERIC_WRITE, 0, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (copy != INVALID_HANDLE_VALUE) {
    FlushFileBuffers(copy);
    CloseHandle(copy);
  }
}

std::string LastSystemError() {
  return win32::SystemMessage(GetLastError());
}

}  // namespace platform
