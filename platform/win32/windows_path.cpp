// Windows paths on Windows are the host's own: a drive is its letter, and special folders are
// where the shell keeps them.

#include "platform/windows_path.h"

#include <cctype>

#include "platform/error.h"
#include "platform/win32/windows_api.h"

namespace platform {

// The drive of the system's Windows folder, "C:" from "C:\Windows"; a failed call or a folder
// without a drive letter falls back to "C:".
std::string WindowsRoot() {
  wchar_t folder[MAX_PATH] = {};
  const UINT n = GetSystemWindowsDirectoryW(folder, MAX_PATH);
  if (n >= 2 && folder[1] == L':') {
    return win32::Ansi(std::wstring_view(folder, 2));
  }
  return "C:";
}

// Either case of a letter gives its upper-case drive, so 'd' gives "D:"; any other character
// raises EPlatformError.
std::string DriveRoot(char letter) {
  if (std::isalpha(static_cast<unsigned char>(letter)) == 0) {
    throw EPlatformError(std::string("Not a drive letter: ") + letter);
  }
  return std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(letter)))) + ":";
}

std::string ToHostPath(const std::string& windows_path) {
  return windows_path;
}

// A path on another drive, or shorter than "X:", gives an empty text. Otherwise the first three
// characters become the root and a backslash, and slashes become backslashes: "c:/Data/x" with 'C'
// gives "C:\Data\x".
std::string ToWindowsPath(const std::string& host_path, char letter) {
  const std::string root = DriveRoot(letter);
  if (host_path.size() < 2 ||
      std::toupper(static_cast<unsigned char>(host_path[0])) !=
          static_cast<unsigned char>(root[0]) ||
      host_path[1] != ':') {
    return "";
  }
  std::string path = root + "\\" + host_path.substr(std::min<std::size_t>(host_path.size(), 3));
  for (char& c : path) {
    if (c == '/') {
      c = '\\';
    }
  }
  return path;
}

// The enum's value is passed as the shell's folder id; a failed lookup gives an empty text.
std::string SpecialFolderPath(TSpecialFolder folder) {
  wchar_t path[MAX_PATH] = {};
  if (SUCCEEDED(
          SHGetFolderPathW(nullptr, static_cast<int>(folder), nullptr, SHGFP_TYPE_CURRENT, path))) {
    return win32::Ansi(path);
  }
  return "";
}

}  // namespace platform
