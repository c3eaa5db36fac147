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
  const HANDLE file = CreateFileW(win32::WideFromUtf8(host_path).c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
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
    if (!ReadFile(file, buffer, sizeof buffer, &count, nullptr)) {
      const DWORD error = GetLastError();
      CloseHandle(file);
      Fail(shown_name, error);
    }
    if (count == 0) {
      break;
    }
    content.append(buffer, count);
  }
  CloseHandle(file);
  return content;
}

}  // namespace platform
