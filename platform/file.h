#pragma once
// An open host file with positioned reads and writes, Windows-like access and sharing modes,
// and the one-byte lock that database files use between processes. Owns the host's handle of
// the file and the locks taken through it; closing (or destroying) releases both. What the
// handle is, how sharing is kept and whether later openings can be watched is the backend's
// (platform/posix/file.cpp, platform/win32/file.cpp).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "platform/error.h"

namespace platform {

enum class TFileAccess { Read, ReadWrite };
enum class TFileShare { DenyNone, Exclusive };
enum class TFileCreation { OpenExisting, CreateAlways };

// Raised when an open fails; `Reason` tells why, for callers whose messages differ by cause.
class EFileError : public EPlatformError {
 public:
  enum class TReason { NotFound, AccessDenied, SharingViolation, Other };
  EFileError(const std::string& message, TReason reason)
      : EPlatformError(message), reason_(reason) {}
  TReason Reason() const { return reason_; }

 private:
  TReason reason_;
};

// Invariant: host_ is null exactly when the file is closed (or moved from); every call on a
// closed file fails as the host fails a call on a bad handle.
class TFile final {
 public:
  // The backend's own state of an open file (its handle, its watch of later openings).
  struct THost;

  TFile();
  ~TFile();
  TFile(TFile&& other) noexcept;
  // Ends this file's watch before its handle closes.
  TFile& operator=(TFile&& other) noexcept;
  TFile(const TFile&) = delete;
  TFile& operator=(const TFile&) = delete;

  // Opens `path` (engine path, see host_path.h). Raises EFileError on failure.
  static TFile Open(const std::string& path, TFileAccess access, TFileShare share,
                    TFileCreation creation = TFileCreation::OpenExisting);

  // Creates `path` for writing when nothing exists there, without any share lock: a file the
  // caller has just made, which no other handle holds. Nothing when the name is taken (by a
  // file or a folder). Raises EFileError for any other failure.
  static std::optional<TFile> CreateNew(const std::string& path);
  // Creates `path` for writing, or empties the file there, without any share lock. Raises
  // EFileError on failure.
  static TFile CreateUnshared(const std::string& path);

  bool IsOpen() const { return host_ != nullptr; }
  void Close();

  // Reads up to buffer.size() bytes at `offset`; returns the count read (short at the end of
  // the file). Raises EPlatformError on an I/O error.
  std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> buffer) const;
  // Reads up to the buffers' total size at `offset` into `buffers`, one after the other, in
  // one request to the host; returns the count read (short at the end of the file). Raises
  // EPlatformError on an I/O error.
  std::size_t ReadAt(std::uint64_t offset, std::span<const std::span<std::uint8_t>> buffers) const;
  // Writes all of `data` at `offset`, growing the file as needed. Raises on failure.
  void WriteAt(std::uint64_t offset, std::span<const std::uint8_t> data);
  std::uint64_t Size() const;
  void Truncate(std::uint64_t size);
  // Pushes written data to the disk.
  void Flush();
  // Sets the last-write time from an MS-DOS date and time taken as local time (the access time
  // as the system keeps it); false when the date-time is not valid or the host refuses.
  bool SetDosDateTime(std::uint16_t dos_date, std::uint16_t dos_time);
  // Applies the read-only attribute bit (the owner's write permission, see file_system.h);
  // false when the host refuses.
  bool SetAttr(std::uint32_t attributes);

  // Non-blocking exclusive lock of the single byte at `offset`; false when another handle
  // (in this or another process) holds it.
  bool TryLockByte(std::uint64_t offset);
  void UnlockByte(std::uint64_t offset);

  // True when another handle (of this or another process) holds the file open through this
  // class, as its share lock shows; false when this handle is the only one. Raises
  // EPlatformError when the host cannot tell.
  bool OthersHoldOpen() const;

  // Starts watching for any later opening of this very file (by any process, of this machine
  // or another, through any name): OpenedSince then reports it. False when the host cannot
  // promise to show every opening (see platform/posix/open_watch.h: file systems other than local
  // ones, another opener already there, no lease granted), and then OpenedSince is always true.
  // Looks are exact from any thread, whatever the program does with signals.
  bool WatchOpens();
  // True once the file was opened again after WatchOpens, or when the watch can no longer
  // tell; no wait, and no system call but a rare question to the host.
  bool OpenedSince();
  // As !OpenedSince(); when true, any opening that begins from now on waits until
  // ReleaseAlone, so that what is read meanwhile is one snapshot nobody else can change.
  bool HoldAlone();
  void ReleaseAlone();
  // Ends the watch: any opening waiting for it goes on, and OpenedSince is true from now on.
  void EndWatch();

 private:
  explicit TFile(std::unique_ptr<THost> host);

  std::unique_ptr<THost> host_;
};

}  // namespace platform
