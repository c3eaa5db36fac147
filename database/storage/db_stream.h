#pragma once
// The media a database lives on: a disk file (TDBFileStream) or a caller's memory stream
// (TDBMemoryStream), both seen through the platform's positioned stream. A memory
// database is named ":" plus hexadecimal digits; the digits are a handle that the caller
// obtained by registering its stream (TMemoryStreamRegistration), never a raw address.
//
// Thread rules: TDBFileStream is used by one thread at a time; its file reader's critical section
// keeps that (the page cache has no lock of its own), and the host's watch answers a look from
// any thread. The registry of memory streams may be used from any thread (it has a lock); a
// registered stream itself is its caller's.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "platform/file.h"
#include "platform/large_buffer.h"
#include "platform/positioned_stream.h"

namespace database::storage {

// Database offsets are int32: no stream grows past this size.
inline constexpr std::int64_t kMaxDatabaseSize = 0x7FFFFFFF;

// Reads up to buffer.size() bytes of a database's stream at `position`, an offset taken from
// the file: a negative one delivers nothing. Returns the count delivered.
std::size_t ReadDatabaseAt(platform::TPositionedStream& stream, std::int64_t position,
                           std::span<std::uint8_t> buffer);
// Writes all of `data` at `position`, growing the stream. Raises the database error when the
// stream would grow past kMaxDatabaseSize (or the position is negative); platform errors pass
// through.
void WriteDatabaseAt(platform::TPositionedStream& stream, std::int64_t position,
                     std::span<const std::uint8_t> data);

// A disk file opened with an access and sharing mode. Flushed after creation and after Flush,
// not flushed after any write. Owns the file and the byte locks taken through it.
//
// Invariants between calls:
// - alone_ implies cached_; cached_ without alone_ only for an exclusive open. A shared open
//   that has once seen another opener has neither, for good: nothing turns them on again.
// - while cached_, size_ is the file's size less the start offset, and every page held (in a
//   slot or in the scan ring, never in both) holds the file's bytes as they are, since every
//   write goes through this object and updates the pages it touches.
// - not cached_: no page is consulted and size_ is not used; every read asks the file.
class TDBFileStream final : public platform::TPositionedStream {
 public:
  // Raises platform::EFileError as the platform raises it. A negative start offset counts as 0.
  TDBFileStream(const std::string& path, platform::TFileAccess access, platform::TFileShare share,
                std::int32_t start_offset = 0);

  std::size_t ReadAt(std::uint64_t position, std::span<std::uint8_t> buffer) override;
  void WriteAt(std::uint64_t position, std::span<const std::uint8_t> data) override;
  std::uint64_t Size() const override;

  void Flush();
  bool IsFlushed() const { return flushed_; }
  bool TryLockByte(std::int64_t position) { return file_.TryLockByte(position); }
  void UnlockByte(std::int64_t position) { file_.UnlockByte(position); }

  // A shared open that no other handle has shared so far: true while nobody else has opened
  // the file since this one did, which the host's watch tells (platform/posix/open_watch.h; only on
  // a local file system, elsewhere always false). At the first sign of another opener the
  // page cache is dropped for good, and this stays false. Always false for an exclusive open,
  // which has its cache for other reasons.
  bool StillAlone();
  // As StillAlone; when true, any other opening of the file waits until ReleaseAlone, so that
  // the reads between are one snapshot, served from the cache. Not nested.
  bool HoldAlone();
  void ReleaseAlone() { file_.ReleaseAlone(); }
  // While held, reads trust the last StillAlone instead of asking again for each read: the
  // caller holds the file lock, or has just asked and reads one consistent snapshot.
  void TrustAloneCheck(bool trust) { trust_alone_check_ = trust; }

 private:
  // Nobody else can change the file while this handle is its only opener: an exclusive open
  // keeps every other handle out, and a shared open nobody else has opened since (watched
  // through the host) has no other writer. Reads are then served from a bounded cache of
  // pages, kept current by every write (which still goes to the file at once), and the size
  // is known without asking the host.
  // Page n lives in slot n % kMaxCachedPages: a page read replaces the slot's earlier page,
  // so the cache stays full once warm and never allocates again. A miss right after the
  // pages the last miss read is a scan: it reads that many more pages ahead, doubling up to
  // kScanPages, in one request; any other miss reads its page alone. In a file larger than
  // the slots, a scan reads into a ring of kScanPages pages of its own, so that it neither
  // pushes the other pages out nor touches new memory for every page (which costs more than
  // reading the page); otherwise pages go to their slots. A page is held in one place at most.
  static constexpr std::size_t kPageSize = 4096;
  static constexpr std::size_t kScanPages = 32;                      // 128 KiB
  static constexpr std::size_t kMaxCachedPages = 2048 - kScanPages;  // 8 MiB with the ring
  struct TPage {
    std::uint8_t* bytes = nullptr;  // kPageSize bytes in arena_; past `valid`: whatever was there
    std::size_t valid = 0;          // bytes of the page that the file holds; the rest is unused
    std::int64_t page_no = -1;      // the page held; -1: none
  };
  TPage& CachedPage(std::int64_t page_no);
  // Reads `count` pages from `page_no` into `places` (the slots or the scan ring), page n at
  // n % places.size().
  void ReadPages(std::int64_t page_no, std::size_t count, std::vector<TPage>& places);
  // Page `page_no` from its slot or the scan ring, or null.
  TPage* FindPage(std::int64_t page_no);
  void DropCache();

  platform::TFile file_;
  std::int32_t start_offset_ = 0;  // added to every position; 0 in this system
  bool flushed_ = true;
  bool cached_ = false;  // the page cache and the size below are in use
  bool alone_ = false;   // a shared open whose cache lasts while nobody else opens the file
  bool trust_alone_check_ = false;
  std::int64_t size_ = 0;  // the file's size less the start offset, while cached_
  // The bytes of the slots, then of the scan ring: one block taken at the first miss.
  platform::TLargeBuffer arena_;
  std::vector<TPage> pages_;          // the slots, kMaxCachedPages once made; empty until then
  std::vector<TPage> scan_;           // the scan ring, kScanPages once made
  std::int64_t next_page_read_ = -1;  // the page after those the last miss read
  std::size_t read_ahead_ = 1;        // pages the next scanning miss reads
};

// A database held in memory by its caller, who owns it and keeps it alive while a database
// opened on it is open.
using TDBMemoryStream = platform::TMemoryPositionedStream;

// Registers a caller's memory stream under a fresh handle for as long as this object lives;
// Name() is the database name that opens it (":" and the handle in hexadecimal). The stream
// must outlive the registration.
class TMemoryStreamRegistration final {
 public:
  explicit TMemoryStreamRegistration(TDBMemoryStream& stream);
  ~TMemoryStreamRegistration();
  TMemoryStreamRegistration(const TMemoryStreamRegistration&) = delete;
  TMemoryStreamRegistration& operator=(const TMemoryStreamRegistration&) = delete;

  const std::string& Name() const { return name_; }

 private:
  std::uint64_t handle_;
  std::string name_;
};

// The stream registered under `handle`, or null.
TDBMemoryStream* FindMemoryStream(std::uint64_t handle);

}  // namespace database::storage
