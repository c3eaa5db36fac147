// A second process for the Windows tests, holding what the test process must meet:
//   win32_probe hold-exclusive FILE READY MILLISECONDS   opens FILE without sharing
//   win32_probe hold-byte FILE READY MILLISECONDS        locks byte 1 of FILE (LockFileEx)
// Each creates the file READY once it holds, keeps holding for the given time, lets go and
// exits 0; 1 when it could not take hold. And what the installation test asks of the shell:
//   win32_probe resolve-link FILE.lnk     prints the link's target and working directory
//   win32_probe special-folder CSIDL      prints the folder's path
// (UTF-8, one per line; exit 1 when the shell refuses).

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void PrintUtf8(const wchar_t* text) {
  char utf8[4 * MAX_PATH] = {};
  WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8, nullptr, nullptr);
  std::printf("%s\n", utf8);
}

int ResolveLink(const wchar_t* file) {
  if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
    return 1;
  }
  IShellLinkW* link = nullptr;
  IPersistFile* persist = nullptr;
  wchar_t target[MAX_PATH] = {};
  wchar_t folder[MAX_PATH] = {};
  const bool done =
      SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                 reinterpret_cast<void**>(&link))) &&
      SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persist))) &&
      SUCCEEDED(persist->Load(file, STGM_READ)) &&
      SUCCEEDED(link->GetPath(target, MAX_PATH, nullptr, SLGP_RAWPATH)) &&
      SUCCEEDED(link->GetWorkingDirectory(folder, MAX_PATH));
  if (persist != nullptr) {
    persist->Release();
  }
  if (link != nullptr) {
    link->Release();
  }
  if (done) {
    PrintUtf8(target);
    PrintUtf8(folder);
  }
  return done ? 0 : 1;
}

int SpecialFolder(int csidl) {
  wchar_t path[MAX_PATH] = {};
  if (FAILED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path))) {
    return 1;
  }
  PrintUtf8(path);
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc == 3 && std::wstring(argv[1]) == L"resolve-link") {
    return ResolveLink(argv[2]);
  }
  if (argc == 3 && std::wstring(argv[1]) == L"special-folder") {
    return SpecialFolder(static_cast<int>(std::wcstol(argv[2], nullptr, 10)));
  }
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
