// A second process for the Windows tests, holding what the test process must meet:
//   win32_probe hold-exclusive FILE READY MILLISECONDS   opens FILE without sharing
//   win32_probe hold-byte FILE READY MILLISECONDS        locks byte 1 of FILE (LockFileEx)
// Each creates the file READY once it holds, keeps holding for the given time, lets go and
// exits 0; 1 when it could not take hold.

#include <windows.h>

#include <cstdlib>
#include <string>

int wmain(int argc, wchar_t** argv) {
  if (argc != 5) {
    return 2;
  }
  const std::wstring command = argv[1];
  const bool exclusive = command == L"hold-exclusive";
  if (!exclusive && command != L"hold-byte") {
    return 2;
  }
  const HANDLE file =
      CreateFileW(argv[2], GENERIC_READ | GENERIC_WRITE,
                  exclusive ? 0 : FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return 1;
  }
  OVERLAPPED byte_one{};
  byte_one.Offset = 1;
  if (!exclusive &&
      !LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &byte_one)) {
    return 1;
  }
  const HANDLE ready = CreateFileW(argv[3], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
  CloseHandle(ready);
  Sleep(static_cast<DWORD>(std::wcstoul(argv[4], nullptr, 10)));
  if (!exclusive) {
    UnlockFileEx(file, 0, 1, 0, &byte_one);
  }
  CloseHandle(file);
  return 0;
}
