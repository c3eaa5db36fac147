/*
 * File-system queries and changes on Windows: each converts the path to UTF-16 and calls the
 * matching Win32 function. Most report failure as false or nothing rather than raising.
 * CurrentDirectory raises EPlatformError when the folder cannot be read or its name does not
 * survive conversion back. Attribute setters keep only the read-only, hidden, system and archive
 * bits, and date setters take MS-DOS date-times through DosToFileTime.
 */
#include "platform/file_system.h"

#include "platform/error.h"
#include "platform/win32/dos_time.h"
#include "platform/win32/windows_api.h"

namespace platform {
namespace {

// INVALID_FILE_ATTRIBUTES when nothing is at the path or it cannot be queried; callers test for
// it.
DWORD Attributes(const std::string& path) {
  return GetFileAttributesW(win32::Wide(path).c_str());
}

// The attribute bits an extracted file takes from its entry.
constexpr DWORD kSettableAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                                      FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;

}  // namespace

bool FileExists(const std::string& path) {
  const DWORD attributes = Attributes(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool DirectoryExists(const std::string& path) {
  const DWORD attributes = Attributes(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool ForceDirectories(const std::string& path) {
  // Each leading part in turn: "D:", "D:\Apps", "D:\Apps\ZELMORIC"; those that exist (or are
  // a drive) refuse quietly.
  for (std::size_t i = 0; i <= path.size(); ++i) {
    // Counting i == path.size() makes the whole path the last part when it has no trailing
    // separator. With one, the last call repeats the same folder and refuses.
    if (i == path.size() || path[i] == '\\' || path[i] == '/') {
      // A leading separator gives an empty part, which is skipped.
      if (i > 0) {
        CreateDirectoryW(win32::Wide(path.substr(0, i)).c_str(), nullptr);
      }
    }
  }
  // The result comes from this check, not from the calls, since every existing part refuses
  // creation.
  return DirectoryExists(path);
}

bool DeleteFile(const std::string& path) {
  return DeleteFileW(win32::Wide(path).c_str()) != 0;
}

bool RenameFile(const std::string& from, const std::string& to) {
  // Without a replace flag the move fails when `to` already exists, unlike ReplaceFile.
  return MoveFileW(win32::Wide(from).c_str(), win32::Wide(to).c_str()) != 0;
}

bool ReplaceFile(const std::string& from, const std::string& to) {
  // MOVEFILE_WRITE_THROUGH returns only after the move has reached the disk.
  return MoveFileExW(win32::Wide(from).c_str(), win32::Wide(to).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

std::optional<std::uint32_t> FileGetAttr(const std::string& path) {
  const DWORD attributes = Attributes(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    return std::nullopt;
  }
  return attributes;
}

bool FileSetAttr(const std::string& path, std::uint32_t attributes) {
  const DWORD wanted = attributes & kSettableAttributes;
  // A mask with no settable bit is asked as FILE_ATTRIBUTE_NORMAL, which clears them all. Other
  // bits given, such as directory, are dropped.
  return SetFileAttributesW(win32::Wide(path).c_str(),
                            wanted == 0 ? FILE_ATTRIBUTE_NORMAL : wanted) != 0;
}

bool FileSetDosDateTime(const std::string& path, std::uint16_t dos_date, std::uint16_t dos_time) {
  const std::optional<FILETIME> when = win32::DosToFileTime(dos_date, dos_time);
  if (!when) {
    return false;
  }
  // FILE_WRITE_ATTRIBUTES is enough for SetFileTime, and FILE_FLAG_BACKUP_SEMANTICS lets the
  // handle open a folder as well.
  const HANDLE handle = CreateFileW(win32::Wide(path).c_str(), FILE_WRITE_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    return false;
  }
  // Only the last-write time changes; creation and access times pass as null.
  const bool done = SetFileTime(handle, nullptr, nullptr, &*when) != 0;
  CloseHandle(handle);
  return done;
}

std::string SpecialFolder(TSpecialFolder folder) {
  wchar_t path[MAX_PATH] = {};
  // CSIDL_FLAG_CREATE creates the folder when it is missing. On failure the path comes from
  // SpecialFolderPath instead.
  if (SUCCEEDED(SHGetFolderPathW(nullptr, static_cast<int>(folder) | CSIDL_FLAG_CREATE, nullptr,
                                 SHGFP_TYPE_CURRENT, path))) {
    return win32::Ansi(path);
  }
  return SpecialFolderPath(folder);
}

std::string CurrentDirectory() {
  std::wstring wide(MAX_PATH, L'\0');
  for (;;) {
    // A buffer too small makes the call return the size needed, terminator included, so n >= size
    // grows the buffer and retries. On success n excludes the terminator and becomes the length.
    const DWORD n = GetCurrentDirectoryW(static_cast<DWORD>(wide.size()), wide.data());
    if (n == 0) {
      throw EPlatformError("Cannot read the current folder: " +
                           win32::SystemMessage(GetLastError()));
    }
    if (n < wide.size()) {
      wide.resize(n);
      break;
    }
    wide.resize(n);
  }
  const std::string ansi = win32::Ansi(wide);
  // A name that Windows-1252 cannot hold would name another folder once converted.
  if (win32::Wide(ansi) != wide) {
    throw EPlatformError("The current folder \"" + ansi +
                         "\" has a name that an engine path cannot hold");
  }
  return ansi;
}

std::uint64_t AvailablePhysicalMemory() {
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  if (!GlobalMemoryStatusEx(&status)) {
    // When the figure cannot be read, 256 MiB is assumed.
    return std::uint64_t{256} << 20;
  }
  return status.ullAvailPhys;
}

}  // namespace platform
