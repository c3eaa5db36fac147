#include "database/storage/db_file_io.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

#include "crypto/hash.h"
#include "crypto/hash_sha.h"
#include "database/storage/database_error.h"
#include "database/storage/file_header_format.h"
#include "database/storage/fixed_text.h"
#include "platform/file_system.h"

namespace database::storage {
namespace {

// The byte whose lock serialises storage operations between processes (frozen: every
// program sharing a database file locks this byte).
constexpr std::int64_t kLockByte = 1;

// ":" then one or more hexadecimal digits; the digits' value, or nothing.
std::optional<std::uint64_t> ParseMemoryName(const std::string& name) {
  if (name.size() < 2 || name[0] != ':' || name.size() > 17) {
    return std::nullopt;
  }
  std::uint64_t value = 0;
  for (std::size_t i = 1; i < name.size(); ++i) {
    const char c = name[i];
    int digit = 0;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else if (c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else {
      return std::nullopt;
    }
    value = value * 16 + static_cast<std::uint64_t>(digit);
  }
  return value;
}

}  // namespace

TDBFileIO::~TDBFileIO() {
  Close();
}

void TDBFileIO::CheckHeader(platform::TPositionedStream& stream, const std::string& file_name) {
  // Byte order of the texts: "2.00" and "2.1" sort after "2.0" and are refused; "1.5" opens.
  const std::string version = ReadDatabaseHeader(stream, file_name).version;
  if (version == "1.00") {
    RaiseDatabaseError(TDbMessage::VersionNotCompatible);
  }
  if (version > std::string(kCurrentVersion)) {
    RaiseDatabaseError(TDbMessage::VersionTooHigh);
  }
}

void TDBFileIO::Open(const std::string& file_name, TDBMediumType medium, std::int32_t start_offset,
                     platform::TFileAccess access, platform::TFileShare share) {
  const std::scoped_lock lock(gateway_);
  if (IsOpen()) {
    return;
  }
  medium_ = medium;
  exclusive_ = share == platform::TFileShare::Exclusive;
  read_only_ = access == platform::TFileAccess::Read;
  start_offset_ = std::max(start_offset, 0);
  file_is_read_only_ = false;
  if (medium == mtDisk) {
    if (!platform::FileExists(file_name)) {
      RaiseDatabaseError(TDbMessage::CannotOpenFile, file_name);
    }
    // The signature and the version are checked on a short-lived shared opening, so that a
    // file in use by others can still be recognised.
    {
      TDBFileStream probe(file_name, platform::TFileAccess::Read, platform::TFileShare::DenyNone,
                          start_offset_);
      CheckHeader(probe, file_name);
    }
    const auto attributes = platform::FileGetAttr(file_name);
    file_is_read_only_ = attributes && (*attributes & platform::kFileAttrReadOnly) != 0;
    // A file whose read-only attribute is set opens for reading, whatever was asked.
    const auto open_access = file_is_read_only_ ? platform::TFileAccess::Read : access;
    disk_stream_ = std::make_unique<TDBFileStream>(file_name, open_access, share, start_offset_);
    stream_ = disk_stream_.get();
  } else {
    const auto handle = ParseMemoryName(file_name);
    TDBMemoryStream* memory = handle ? FindMemoryStream(*handle) : nullptr;
    if (memory == nullptr) {
      RaiseDatabaseError(TDbMessage::InvalidDatabaseName, file_name);
    }
    CheckHeader(*memory, file_name);
    stream_ = memory;
  }
  file_name_ = file_name;

  block_bytes_.fill(0);
  stream_->ReadAt(kDataProcessBlockOffset, block_bytes_);
  block_ = DecodeDataProcessBlock(block_bytes_);
  codec_.Select(block_);
  directory_bytes_.fill(0);
  stream_->ReadAt(kTableDirectoryOffset, directory_bytes_);
  directory_ = DecodeTableDirectory(directory_bytes_);
}

void TDBFileIO::Close() {
  const std::scoped_lock lock(gateway_);
  if (lock_hold_ == TLockHold::Byte && disk_stream_) {
    disk_stream_->UnlockByte(kLockByte);
  }
  lock_depth_ = 0;
  lock_hold_ = TLockHold::None;
  alone_held_ = false;  // the stream's going lets any waiting opener in
  disk_stream_.reset();
  stream_ = nullptr;
}

bool TDBFileIO::IsFlushed() const {
  const std::scoped_lock lock(gateway_);
  return disk_stream_ ? disk_stream_->IsFlushed() : true;
}

void TDBFileIO::Flush() {
  const std::scoped_lock lock(gateway_);
  if (disk_stream_ && stream_ == disk_stream_.get()) {
    disk_stream_->Flush();
  }
}

bool TDBFileIO::VerifyPassword(std::string_view password) {
  if (!IsOpen()) {
    return false;
  }
  if (!Encrypted()) {
    return true;
  }
  if (crypto::HashText<crypto::THash_SHA>(password) != block_.password_check) {
    return false;
  }
  // Under the critical section (the gateway's too): a key never changes in the middle of
  // another thread's storage operation.
  codec_.InitKey(password);
  return true;
}

void TDBFileIO::AcquireLock() {
  std::unique_lock hold(gateway_);
  TakeFileLock();
  hold.release();  // held until the matching ReleaseLock
}

void TDBFileIO::AcquireReadLock() {
  std::unique_lock hold(gateway_);
  TakeReadLock();
  hold.release();  // held until the matching ReleaseLock
}

void TDBFileIO::ReleaseLock() {
  const std::unique_lock held(gateway_, std::adopt_lock);  // taken by the matching acquire
  DropFileLock();
}

void TDBFileIO::TakeFileLock() {
  if (!IsOpen() || medium_ != mtDisk) {
    return;
  }
  if (lock_depth_ > 0 && lock_hold_ != TLockHold::Alone) {
    ++lock_depth_;
    return;
  }
  if (exclusive_) {
    // The exclusive open already keeps every other handle, of this process or another, away
    // from the file: nobody can contend for the byte, so it is held without asking the host.
    lock_depth_ = 1;
    lock_hold_ = TLockHold::Exclusive;
    return;
  }
  const TLockRetryRule rule = lock_retry_source_ ? lock_retry_source_() : TLockRetryRule{};
  const int retry_count = std::max(rule.retry_count, 0);
  const int wait_ms = std::max(rule.wait_ms, 0);
  int failures = 0;
  while (!disk_stream_->TryLockByte(kLockByte)) {
    ++failures;
    if (retry_count != 0 && failures > retry_count) {
      RaiseDatabaseError(TDbMessage::WaitForUnlockTimeOut);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(wait_ms));
  }
  // Inside a read lock taken while alone, the byte is taken now and held to the end of it.
  ++lock_depth_;
  lock_hold_ = TLockHold::Byte;
  // With the byte held nobody else writes: one look tells whether the cache is still good for
  // the whole operation.
  disk_stream_->StillAlone();
  disk_stream_->TrustAloneCheck(true);
}

void TDBFileIO::TakeReadLock() {
  if (lock_depth_ > 0 && lock_hold_ == TLockHold::Alone) {
    ++lock_depth_;
    return;
  }
  if (!IsOpen() || medium_ != mtDisk || exclusive_ || lock_depth_ > 0 ||
      !disk_stream_->HoldAlone()) {
    TakeFileLock();
    return;
  }
  // Nobody else has opened the file since this handle did, and whoever opens it now waits
  // until ReleaseLock: nobody else can write it, and the read is served from this handle's
  // cache as one snapshot.
  lock_depth_ = 1;
  lock_hold_ = TLockHold::Alone;
  alone_held_ = true;
  disk_stream_->TrustAloneCheck(true);
}

void TDBFileIO::DropFileLock() {
  if (!IsOpen() || medium_ != mtDisk || lock_depth_ == 0) {
    return;
  }
  if (--lock_depth_ == 0) {
    if (lock_hold_ == TLockHold::Byte) {
      disk_stream_->UnlockByte(kLockByte);
    }
    if (lock_hold_ != TLockHold::Exclusive) {
      disk_stream_->TrustAloneCheck(false);
    }
    if (alone_held_) {
      disk_stream_->ReleaseAlone();
      alone_held_ = false;
    }
    lock_hold_ = TLockHold::None;
  }
}

void TDBFileIO::ListTableNames(std::vector<std::string>& names) {
  const std::scoped_lock lock(gateway_);
  names.clear();
  std::array<std::uint8_t, kTableHeaderSize> header{};
  for (std::int32_t i = 0; i < TableCount(); ++i) {
    header.fill(0);
    ReadTableHeader(i, header);
    names.push_back(ReadFixedText(std::span<const std::uint8_t>(header).subspan(0, kNameSize)));
  }
}

std::int32_t TDBFileIO::TableHeaderOffset(std::int32_t table_no) const {
  if (table_no < 0 || table_no >= TableCount()) {
    RaiseDamaged("table number " + std::to_string(table_no) + " outside the directory");
  }
  const std::int32_t offset = directory_.header_offsets[static_cast<std::size_t>(table_no)];
  if (offset < kFirstFreeOffset ||
      std::int64_t{offset} + static_cast<std::int64_t>(kTableHeaderSize) > FileSize()) {
    RaiseDamaged("header of table " + std::to_string(table_no) + " at " + std::to_string(offset) +
                 " outside the file");
  }
  return offset;
}

void TDBFileIO::ReadTableHeader(std::int32_t table_no,
                                std::span<std::uint8_t, kTableHeaderSize> buffer) {
  ReadAt(TableHeaderOffset(table_no), buffer);
}

void TDBFileIO::WriteTableHeader(std::int32_t table_no,
                                 std::span<const std::uint8_t, kTableHeaderSize> buffer) {
  WriteAt(TableHeaderOffset(table_no), buffer);
}

platform::TPositionedStream& TDBFileIO::Stream() const {
  if (stream_ == nullptr) {
    RaiseDatabaseError(TDbMessage::GeneralError);
  }
  return *stream_;
}

std::size_t TDBFileIO::ReadAt(std::int64_t position, std::span<std::uint8_t> buffer) {
  const std::scoped_lock lock(gateway_);
  return ReadDatabaseAt(Stream(), position, buffer);
}

void TDBFileIO::WriteAt(std::int64_t position, std::span<const std::uint8_t> data) {
  const std::scoped_lock lock(gateway_);
  platform::TPositionedStream& stream = Stream();
  if (!Writable()) {
    RaiseDatabaseError(TDbMessage::ReadOnlyDatabase);
  }
  if (before_write_) {
    before_write_(position, data.size());
  }
  WriteDatabaseAt(stream, position, data);
}

std::int64_t TDBFileIO::FileSize() const {
  const std::scoped_lock lock(gateway_);
  return static_cast<std::int64_t>(Stream().Size());
}

}  // namespace database::storage
