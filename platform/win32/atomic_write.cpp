/*
 * Writes a file so that readers see either its old content or all of the new. The data goes to a
 * fresh temporary file beside the target, is flushed, and is then moved over the target in one
 * step. A failure removes the temporary and raises EPlatformError with shown_name and the system's
 * message.
 */
#include "platform/atomic_write.h"

#include <atomic>

#include "platform/error.h"
#include "platform/win32/windows_api.h"

namespace platform {
namespace {

[[noreturn]] void Fail(const std::string& shown_name, DWORD error) {
  throw EPlatformError("Cannot write file \"" + shown_name + "\": " + win32::SystemMessage(error));
}

}  // namespace

void WriteFileAtomically(const std::string& host_path, std::span<const std::uint8_t> data,
                         const std::string& shown_name) {
  // Shared by every call in the process, so concurrent writes of one target get distinct temporary
  // names.
  static std::atomic<unsigned> counter{0};
  const std::wstring target = win32::WideFromUtf8(host_path);
  std::wstring temp;
  HANDLE handle = INVALID_HANDLE_VALUE;
  // CREATE_NEW refuses a name already taken, such as a leftover temporary. That clash tries the
  // next number, up to 100 times; any other error fails at once.
  for (int attempt = 0; attempt < 100 && handle == INVALID_HANDLE_VALUE; ++attempt) {
    temp = target + L"." + std::to_wstring(GetCurrentProcessId()) + L"." +
           std::to_wstring(counter.fetch_add(1)) + L".tmp";
    handle = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
    if (handle == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) {
      Fail(shown_name, GetLastError());
    }
  }
  if (handle == INVALID_HANDLE_VALUE) {
    Fail(shown_name, ERROR_FILE_EXISTS);
  }
  DWORD error = ERROR_SUCCESS;
  std::size_t done = 0;
  while (error == ERROR_SUCCESS && done < data.size()) {
    DWORD put = 0;
    // WriteFile takes a DWORD count, so at most 1 GiB goes per call; a 3 GiB span takes three
    // calls.
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(data.size() - done, 1u << 30));
    // A write reporting zero bytes would loop forever, so it counts as failed.
    if (!WriteFile(handle, data.data() + done, want, &put, nullptr) || put == 0) {
      error = GetLastError();
    }
    done += put;
  }
  if (error == ERROR_SUCCESS && !FlushFileBuffers(handle)) {
    error = GetLastError();
  }
  CloseHandle(handle);
  if (error == ERROR_SUCCESS && !MoveFileExW(temp.c_str(), target.c_str(),
                                             MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    error = GetLastError();
  }
  if (error != ERROR_SUCCESS) {
    DeleteFileW(temp.c_str());
    Fail(shown_name, error);
  }
}

}  // namespace platform
