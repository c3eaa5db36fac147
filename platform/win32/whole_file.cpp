/*
 * Reads a whole file, named by its UTF-8 host path, into a string. A missing file or folder gives
 * nothing; any other failure raises EPlatformError with the system's message.
 */
#include "platform/whole_file.h"

#include "platform/error.h"
#include "platform/win32/windows_api.h"

namespace platform {
namespace {

[[noreturn]] void Fail(const std::string& shown_name, DWORD error) {
  throw EPlatformError("Cannot read file \"" + shown_name + "\": " + win32::SystemMessage(error));
}

}  // namespace

std::optional<std::string> ReadWholeFile(const std::string& host_path,
                                         const std::string& shown_name) {
  // Sharing read, write and delete lets the file be read while other handles hold it open.
  const win32::TOwnedHandle file(CreateFileW(
      win32::WideFromUtf8(host_path).c_str(), GENERIC_READ,
      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
      FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.Valid()) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
      return std::nullopt;
    }
    Fail(shown_name, error);
  }
  std::string content;
  char buffer[8192];
  for (;;) {
    DWORD count = 0;
    if (!ReadFile(file.Get(), buffer, sizeof buffer, &count, nullptr)) {
      Fail(shown_name, GetLastError());
    }
    // A successful read of zero bytes marks the end of the file.
    if (count == 0) {
      break;
    }
    content.append(buffer, count);
  }
  return content;
}

}  // namespace platform
