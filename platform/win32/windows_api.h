#pragma once
// The Windows API as the Win32 backend of platform/ uses it, and the few conversions every
// file of the backend needs. Included only by platform/win32/*.cpp.
//
// <windows.h> defines some names of the platform interface as macros (DeleteFile, ReplaceFile,
// MessageBox, and the old OemToAnsi); they are undefined here so that those names mean the
// project's functions.

#include <windows.h>
// After <windows.h>, which they need defined first.
#include <objbase.h>
#include <objidl.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shobjidl.h>

#undef DeleteFile
#undef ReplaceFile
#undef MessageBox
#undef OemToAnsi

#include <string>
#include <string_view>

namespace platform::win32 {

// A Windows-1252 text (an engine path, a registry value) as the wide text the W functions
// take; every byte maps.
std::wstring Wide(std::string_view ansi);

// A UTF-8 text (a host path) as wide text; malformed sequences become U+FFFD.
std::wstring WideFromUtf8(std::string_view utf8);

// A wide text back to Windows-1252; characters the code page lacks become '?'.
std::string Ansi(std::wstring_view wide);

// The system's message for an error code, without its closing period and line break.
std::string SystemMessage(DWORD error);

// Owns a handle from CreateFileW and its kin, closed on destruction; INVALID_HANDLE_VALUE
// (or null) owns nothing.
class TOwnedHandle final {
 public:
  explicit TOwnedHandle(HANDLE handle) : handle_(handle) {}
  ~TOwnedHandle() {
    if (Valid()) {
      CloseHandle(handle_);
    }
  }
  TOwnedHandle(const TOwnedHandle&) = delete;
  TOwnedHandle& operator=(const TOwnedHandle&) = delete;

  bool Valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
  HANDLE Get() const { return handle_; }

 private:
  HANDLE handle_;
};

}  // namespace platform::win32
