// TFile on Windows: CreateFileW with the share modes of the open, positioned reads and writes
// through OVERLAPPED offsets, and LockFileEx on the byte databases lock between processes.
// Closing the handle drops its locks. Windows tells a handle nothing about later openings of
// its file: there is no watch, and every read of a shared database takes the byte lock.

#include "platform/file.h"

#include <algorithm>
#include <utility>

#include "platform/win32/dos_time.h"
#include "platform/win32/windows_api.h"

namespace platform {

struct TFile::THost {
  explicit THost(HANDLE opened) : handle(opened) {}
  win32::TOwnedHandle handle;
};

namespace {

// The handle of an open file, or INVALID_HANDLE_VALUE (which every call refuses).
HANDLE HandleOf(const std::unique_ptr<TFile::THost>& host) {
  return host ? host->handle.Get() : INVALID_HANDLE_VALUE;
}

OVERLAPPED At(std::uint64_t offset) {
  OVERLAPPED overlapped{};
  overlapped.Offset = static_cast<DWORD>(offset & 0xFFFFFFFF);
  overlapped.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return overlapped;
}

EFileError OpenError(const std::string& path, DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
      return EFileError("Cannot open file \"" + path + "\": " + win32::SystemMessage(error),
                        EFileError::TReason::NotFound);
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return EFileError("Cannot open file \"" + path + "\": it is being used by another process",
                        EFileError::TReason::SharingViolation);
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT: {
      const DWORD attributes = GetFileAttributesW(win32::Wide(path).c_str());
      if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return EFileError("Cannot open file \"" + path + "\": it is a folder",
                          EFileError::TReason::AccessDenied);
      }
      return EFileError("Cannot open file \"" + path + "\": " + win32::SystemMessage(error),
                        EFileError::TReason::AccessDenied);
    }
    default:
      return EFileError("Cannot open file \"" + path + "\": " + win32::SystemMessage(error),
                        EFileError::TReason::Other);
  }
}

[[noreturn]] void Fail(const std::string& what) {
  throw EPlatformError(what + ": " + win32::SystemMessage(GetLastError()));
}

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

}  // namespace

TFile::TFile() = default;
TFile::~TFile() = default;
TFile::TFile(std::unique_ptr<THost> host) : host_(std::move(host)) {}
TFile::TFile(TFile&& other) noexcept = default;

TFile& TFile::operator=(TFile&& other) noexcept {
  if (this != &other) {
    host_ = std::move(other.host_);  // the handle held before closes, releasing its locks
  }
  return *this;
}

void TFile::Close() {
  host_.reset();  // closes the handle, which releases its byte locks
}

TFile TFile::Open(const std::string& path, TFileAccess access, TFileShare share,
                  TFileCreation creation) {
  const bool writable = access == TFileAccess::ReadWrite;
  const DWORD desired = GENERIC_READ | (writable ? GENERIC_WRITE : 0);
  const DWORD share_mode = share == TFileShare::Exclusive ? 0 : kShareAll;
  DWORD disposition = OPEN_EXISTING;
  if (creation == TFileCreation::CreateAlways) {
    disposition = writable ? CREATE_ALWAYS : OPEN_ALWAYS;
  }
  const HANDLE handle = CreateFileW(win32::Wide(path).c_str(), desired, share_mode, nullptr,
                                    disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    throw OpenError(path, GetLastError());
  }
  return TFile(std::make_unique<THost>(handle));
}

std::optional<TFile> TFile::CreateNew(const std::string& path) {
  const std::wstring wide = win32::Wide(path);
  const HANDLE handle = CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr,
                                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ||
        GetFileAttributesW(wide.c_str()) != INVALID_FILE_ATTRIBUTES) {
      return std::nullopt;  // the name is taken, by a file or a folder
    }
    throw OpenError(path, error);
  }
  return TFile(std::make_unique<THost>(handle));
}

TFile TFile::CreateUnshared(const std::string& path) {
  const HANDLE handle =
      CreateFileW(win32::Wide(path).c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr,
                  CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    throw OpenError(path, GetLastError());
  }
  return TFile(std::make_unique<THost>(handle));
}

std::size_t TFile::ReadAt(std::uint64_t offset, std::span<std::uint8_t> buffer) const {
  // Windows refuses a read that covers a byte another handle has locked: the database lock on
  // byte 1, which a writer holds for the time of one write. Such a read is tried again for a
  // while, as a lock is waited for, before it counts as failed.
  constexpr int kLockedReadTries = 250;
  constexpr DWORD kLockedReadWait = 20;  // milliseconds
  int locked_tries = 0;
  std::size_t done = 0;
  while (done < buffer.size()) {
    OVERLAPPED overlapped = At(offset + done);
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(buffer.size() - done, 1u << 30));
    DWORD got = 0;
    if (!ReadFile(HandleOf(host_), buffer.data() + done, want, &got, &overlapped)) {
      const DWORD error = GetLastError();
      if (error == ERROR_HANDLE_EOF) {
        break;
      }
      if (error == ERROR_LOCK_VIOLATION && ++locked_tries < kLockedReadTries) {
        Sleep(kLockedReadWait);
        continue;
      }
      SetLastError(error);
      Fail("Read error");
    }
    if (got == 0) {
      break;
    }
    done += got;
  }
  return done;
}

std::size_t TFile::ReadAt(std::uint64_t offset,
                          std::span<const std::span<std::uint8_t>> buffers) const {
  // One buffer after the other: Windows has no positioned read into several buffers of a
  // handle opened for ordinary reads.
  std::size_t done = 0;
  for (const std::span<std::uint8_t> buffer : buffers) {
    const std::size_t got = ReadAt(offset + done, buffer);
    done += got;
    if (got < buffer.size()) {
      break;
    }
  }
  return done;
}

void TFile::WriteAt(std::uint64_t offset, std::span<const std::uint8_t> data) {
  std::size_t done = 0;
  while (done < data.size()) {
    OVERLAPPED overlapped = At(offset + done);
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(data.size() - done, 1u << 30));
    DWORD put = 0;
    if (!WriteFile(HandleOf(host_), data.data() + done, want, &put, &overlapped) || put == 0) {
      Fail("Write error");
    }
    done += put;
  }
}

std::uint64_t TFile::Size() const {
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(HandleOf(host_), &size)) {
    Fail("Cannot read file size");
  }
  return static_cast<std::uint64_t>(size.QuadPart);
}

void TFile::Truncate(std::uint64_t size) {
  FILE_END_OF_FILE_INFO end{};
  end.EndOfFile.QuadPart = static_cast<LONGLONG>(size);
  if (!SetFileInformationByHandle(HandleOf(host_), FileEndOfFileInfo, &end, sizeof end)) {
    Fail("Cannot set file size");
  }
}

void TFile::Flush() {
  if (!FlushFileBuffers(HandleOf(host_))) {
    Fail("Cannot flush file");
  }
}

bool TFile::SetDosDateTime(std::uint16_t dos_date, std::uint16_t dos_time) {
  const std::optional<FILETIME> when = win32::DosToFileTime(dos_date, dos_time);
  return when && SetFileTime(HandleOf(host_), nullptr, nullptr, &*when);
}

bool TFile::SetAttr(std::uint32_t attributes) {
  FILE_BASIC_INFO info{};
  if (!GetFileInformationByHandleEx(HandleOf(host_), FileBasicInfo, &info, sizeof info)) {
    return false;
  }
  constexpr DWORD kSettable = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                              FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;
  const DWORD wanted = attributes & kSettable;
  if (wanted == (info.FileAttributes & kSettable)) {
    return true;
  }
  FILE_BASIC_INFO change{};  // zero times: left as they are
  change.FileAttributes = wanted == 0 ? FILE_ATTRIBUTE_NORMAL : wanted;
  return SetFileInformationByHandle(HandleOf(host_), FileBasicInfo, &change, sizeof change) != 0;
}

bool TFile::TryLockByte(std::uint64_t offset) {
  OVERLAPPED overlapped = At(offset);
  return LockFileEx(HandleOf(host_), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                    &overlapped) != 0;
}

void TFile::UnlockByte(std::uint64_t offset) {
  OVERLAPPED overlapped = At(offset);
  UnlockFileEx(HandleOf(host_), 0, 1, 0, &overlapped);
}

bool TFile::OthersHoldOpen() const {
  // Windows tells no handle about the others; count them all as present.
  return true;
}

bool TFile::WatchOpens() {
  return false;  // no watch of later opens: every read takes the byte lock
}

bool TFile::OpenedSince() {
  return true;
}

bool TFile::HoldAlone() {
  return false;
}

void TFile::ReleaseAlone() {}

void TFile::EndWatch() {}

}  // namespace platform
