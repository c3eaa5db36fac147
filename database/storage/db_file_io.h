#pragma once
// The file reader: owns an open database (a disk file or a caller's memory stream), checks
// that it is a database of this format and version, keeps its data-processing block and table
// directory, verifies passwords against the stored check text, takes the inter-process file
// lock, and reads and rewrites table headers and positioned bytes. Beside it: its codec gateway
// (codec_gateway.h), through which field data pass to the compression and encryption managers,
// and the field data reader (field_data_reader.h). The database object creates and drives it;
// every table reader does its file access through it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "database/storage/codec_gateway.h"
#include "database/storage/db_stream.h"
#include "database/storage/process_block_format.h"
#include "database/storage/table_directory_format.h"
#include "database/storage/table_header_format.h"

namespace database::storage {

// Stored nowhere; the ordinals follow the toolkit's enumeration.
enum TDBMediumType : std::uint8_t { mtDisk = 0, mtMemory = 1 };

// How long AcquireLock keeps trying: failed attempts tolerated before giving up (0: without
// limit) and the wait after each failed attempt. The session supplies them; until a caller
// says otherwise the session defaults apply.
struct TLockRetryRule {
  int retry_count = 20;
  int wait_ms = 100;
};

// Invariants between calls: a stream is held exactly while open; the block and directory
// copies are those read at the last Open (zero before), and the codec gateway has the
// algorithms that block names selected. Owns the codec gateway, the disk stream (never a memory
// stream) and the file lock while it is held.
//
// Thread rules: any thread may call it. Its critical section (a recursive mutex) serialises
// the calls, and a storage operation holds it from its AcquireLock or AcquireReadLock to the
// matching ReleaseLock (made by the same thread: TFileLockGuard), so the operations of two
// threads never interleave and the disk stream's page cache, which has no lock of its own, is
// only ever touched under it. The codec gateway codes under the same critical section. The
// inline accessors read what Open set: valid on any thread once Open has returned. Handlers
// (SetBeforeWrite, the lock retry source) run on the calling thread, under the critical section.
class TDBFileIO final {
 public:
  TDBFileIO() = default;
  ~TDBFileIO();
  TDBFileIO(const TDBFileIO&) = delete;
  TDBFileIO& operator=(const TDBFileIO&) = delete;

  // Opens the database (nothing when already open). Raises, in this order of checks: "Cannot
  // open file %s", "Database file '%s' is not a valid database", "Version 1.00 is not
  // compatible", "Version of database file is too High", "Invalid database name '%s'" (memory
  // names), platform::EFileError when the host refuses the open, the algorithm-not-found
  // errors, and "Database file is damaged" for a table directory that cannot be. When the
  // algorithm selection or the directory raises, the stream stays held.
  // `access` Read refuses every write; `share` Exclusive keeps every other opening out.
  void Open(const std::string& file_name, TDBMediumType medium, std::int32_t start_offset,
            platform::TFileAccess access, platform::TFileShare share);
  // Forgets the stream (closing a disk file); nothing is flushed.
  void Close();
  bool IsOpen() const { return stream_ != nullptr; }
  bool IsFlushed() const;
  void Flush();

  const std::string& FileName() const { return file_name_; }
  TDBMediumType MediumType() const { return medium_; }
  bool Exclusive() const { return exclusive_; }
  bool ReadOnly() const { return read_only_; }
  bool TEST_FileIsReadOnly() const { return file_is_read_only_; }
  // Writes are refused: the read-only argument or the file's attribute.
  bool Writable() const { return !read_only_ && !file_is_read_only_; }

  bool Encrypted() const { return block_.encrypted != 0; }
  bool Compressed() const { return block_.compressed != 0; }
  bool CRC32Check() const { return block_.crc32_check != 0; }
  const TDataProcessBlock& ProcessBlock() const { return block_; }
  const TTableDirectory& Directory() const { return directory_; }

  // False when closed; True on an unencrypted database (nothing keyed); otherwise True only
  // when the password's check text equals the stored one, and then the cipher is keyed.
  bool VerifyPassword(std::string_view password);

  // The gateway through which this database's field data are coded.
  TCodecGateway& Codec() { return codec_; }

  // Holds the critical section for the caller's lifetime of the returned lock: the reads made
  // under it see no other thread's write between them. Takes no file lock.
  std::unique_lock<std::recursive_mutex> HoldSection() const { return std::unique_lock(gateway_); }

  // The inter-process lock on byte 1 of a disk file, retried by the rule. Nested acquires
  // count: only the outermost takes and releases the byte. Raises "Wait for unlock time out".
  void AcquireLock();
  void ReleaseLock();
  // The lock for an operation that only reads: on a shared disk file that no other handle
  // has opened since this one, the read is served from this handle's page cache and byte 1
  // is not taken (nobody else can write); otherwise AcquireLock. A nested AcquireLock takes
  // the byte. Released by ReleaseLock.
  void AcquireReadLock();
  void SetLockRetrySource(std::function<TLockRetryRule()> source) {
    lock_retry_source_ = std::move(source);
  }

  // Clears `names` and adds each table's name in table-number order (duplicates included).
  void ListTableNames(std::vector<std::string>& names);
  std::int32_t TableCount() const { return directory_.table_count; }
  // The whole header of table `table_no` at the offset the directory holds. Raises "Database
  // file is damaged" for a table number or header offset outside the directory or the file.
  void ReadTableHeader(std::int32_t table_no, std::span<std::uint8_t, kTableHeaderSize> buffer);
  void WriteTableHeader(std::int32_t table_no,
                        std::span<const std::uint8_t, kTableHeaderSize> buffer);
  // Absolute offset of table `table_no`'s header, checked as for ReadTableHeader.
  std::int32_t TableHeaderOffset(std::int32_t table_no) const;

  // Positioned access to the open stream. ReadAt delivers fewer bytes at the end of the file
  // and leaves the rest of the buffer as it was. WriteAt raises "Cannot modify a read-only
  // database" when the database is not writable.
  std::size_t ReadAt(std::int64_t position, std::span<std::uint8_t> buffer);
  void WriteAt(std::int64_t position, std::span<const std::uint8_t> data);
  std::int64_t FileSize() const;
  // Called before every write with its position and length; what it raises stops that write
  // before any of its bytes and ends the storage operation, as a crash or a full disk would.
  // Lets a caller prove that every operation survives being stopped at any of its writes.
  void SetBeforeWrite(std::function<void(std::int64_t position, std::size_t length)> hook) {
    before_write_ = std::move(hook);
  }

 private:
  void CheckHeader(platform::TPositionedStream& stream, const std::string& file_name);
  platform::TPositionedStream& Stream() const;
  // The file lock's work, under the critical section.
  void TakeFileLock();
  void TakeReadLock();
  void DropFileLock();

  // What a file lock taken by AcquireLock or AcquireReadLock holds while lock_depth_ > 0.
  enum class TLockHold : std::uint8_t {
    None,
    Exclusive,  // nothing: the exclusive open keeps every other handle away
    Byte,       // byte 1
    Alone,      // nothing: a read while nobody else has opened the file, from the page cache
  };

  std::string file_name_;
  TDBMediumType medium_ = mtDisk;               // as the last Open gave it
  bool exclusive_ = false;                      // as the last Open gave it
  std::unique_ptr<TDBFileStream> disk_stream_;  // owned, for mtDisk
  platform::TPositionedStream* stream_ =
      nullptr;  // the open stream: disk_stream_ or a caller's memory stream
  std::int32_t start_offset_ = 0;
  bool read_only_ = false;
  bool file_is_read_only_ = false;
  std::array<std::uint8_t, kDataProcessBlockSize> block_bytes_{};    // as read
  std::array<std::uint8_t, kTableDirectorySize> directory_bytes_{};  // as read
  TDataProcessBlock block_;
  TTableDirectory directory_;
  // The critical section: guards everything above and below, the codec gateway's managers and
  // the disk stream's page cache included. Held by each public call, and from an acquire of the
  // file lock to its release.
  mutable std::recursive_mutex gateway_;
  TCodecGateway codec_{gateway_};  // codes under the critical section
  int lock_depth_ = 0;             // nested AcquireLock and AcquireReadLock calls
  TLockHold lock_hold_ = TLockHold::None;
  bool alone_held_ = false;  // a read lock taken alone holds other openers off until released
  std::function<TLockRetryRule()> lock_retry_source_;
  std::function<void(std::int64_t, std::size_t)> before_write_;  // may be empty
};

// What the operation under a file lock does: anything, or only read (AcquireReadLock).
enum class TLockPurpose { Any, ReadOnly };

// Holds the file lock of a file reader for its lifetime.
class TFileLockGuard final {
 public:
  explicit TFileLockGuard(TDBFileIO& file_io, TLockPurpose purpose = TLockPurpose::Any)
      : file_io_(file_io) {
    if (purpose == TLockPurpose::ReadOnly) {
      file_io_.AcquireReadLock();
    } else {
      file_io_.AcquireLock();
    }
  }
  ~TFileLockGuard() { file_io_.ReleaseLock(); }
  TFileLockGuard(const TFileLockGuard&) = delete;
  TFileLockGuard& operator=(const TFileLockGuard&) = delete;

 private:
  TDBFileIO& file_io_;
};

}  // namespace database::storage
