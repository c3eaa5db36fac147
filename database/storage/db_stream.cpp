/*
 * Implements the database media: positioned reads and writes kept within the database size limit,
 * the disk file stream with its page cache, and the registry that maps memory-database handles to
 * callers' streams. A disk stream decides at construction whether it may cache (an exclusive open,
 * or a shared open nobody else holds), and drops the cache for good once another opener is seen.
 * Cached reads go through CachedPage, which finds a page in its slot or the scan ring or reads a
 * run of pages through ReadPages. Writes go straight to the file and patch any page already held.
 */
#include "database/storage/db_stream.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "database/storage/database_error.h"

namespace database::storage {
namespace {

// Handles only ever count up from 1, so a name whose registration has ended finds nothing rather
// than a later stream.
struct TRegistry {
  std::mutex mutex;
  std::map<std::uint64_t, TDBMemoryStream*> streams;
  std::uint64_t next_handle = 1;
};

TRegistry& Registry() {
  // A function-local static: built on first use, with its initialisation safe across threads.
  static TRegistry registry;
  return registry;
}

}  // namespace

std::size_t ReadDatabaseAt(platform::TPositionedStream& stream, std::int64_t position,
                           std::span<std::uint8_t> buffer) {
  if (position < 0) {
    return 0;
  }
  return stream.ReadAt(static_cast<std::uint64_t>(position), buffer);
}

void WriteDatabaseAt(platform::TPositionedStream& stream, std::int64_t position,
                     std::span<const std::uint8_t> data) {
  // Checked on the end of the write. For example, 0x200 bytes at 0x7FFFFF00 end past
  // kMaxDatabaseSize and raise DatabaseFull before any byte is written.
  if (position < 0 || position + static_cast<std::int64_t>(data.size()) > kMaxDatabaseSize) {
    RaiseDatabaseError(TDbMessage::DatabaseFull);
  }
  stream.WriteAt(static_cast<std::uint64_t>(position), data);
}

TDBFileStream::TDBFileStream(const std::string& path, platform::TFileAccess access,
                             platform::TFileShare share, std::int32_t start_offset)
    : file_(platform::TFile::Open(path, access, share)),
      start_offset_(std::max(start_offset, 0)),
      cached_(share == platform::TFileShare::Exclusive) {
  // The watch comes first: the host refuses it while anybody else has the file open, and
  // whoever opens after it waits for it. The share lock is asked as well.
  if (!cached_ && file_.WatchOpens()) {
    try {
      // Alone only when no other handle has the file open at this moment.
      alone_ = !file_.OthersHoldOpen();
    } catch (const platform::EPlatformError&) {
      alone_ = false;  // the host cannot tell: every read goes to the file
    }
    cached_ = alone_;
    if (!alone_) {
      file_.EndWatch();  // nobody is to wait for a handle that keeps no cache
    }
  }
  // Floored at 0, so a start offset beyond the file gives an empty stream.
  size_ = std::max<std::int64_t>(static_cast<std::int64_t>(file_.Size()) - start_offset_, 0);
}

bool TDBFileStream::StillAlone() {
  // Once the watch reports another opener, the cache goes and alone_ stays false from then on.
  if (alone_ && file_.OpenedSince()) {
    DropCache();
  }
  return alone_;
}

bool TDBFileStream::HoldAlone() {
  if (alone_ && !file_.HoldAlone()) {
    DropCache();
  }
  return alone_;
}

void TDBFileStream::DropCache() {
  alone_ = false;
  cached_ = false;
  pages_.clear();
  scan_.clear();
  arena_ = platform::TLargeBuffer();
  next_page_read_ = -1;
}

TDBFileStream::TPage* TDBFileStream::FindPage(std::int64_t page_no) {
  // Both places hold page n at n % their size. With 2016 slots, page 2100 can only be in slot 84
  // or at ring place 20.
  for (std::vector<TPage>* places : {&pages_, &scan_}) {
    if (!places->empty()) {
      TPage& page = (*places)[static_cast<std::size_t>(page_no) % places->size()];
      if (page.page_no == page_no) {
        return &page;
      }
    }
  }
  return nullptr;
}

TDBFileStream::TPage& TDBFileStream::CachedPage(std::int64_t page_no) {
  if (TPage* const found = FindPage(page_no)) {
    return *found;
  }
  // A miss exactly where the last miss's run ended counts as a scan. A miss at page 10 reads 1
  // page; at 11 it reads 2 (11 and 12); at 13 it reads 4; the run doubles up to 32.
  const bool scanning = page_no == next_page_read_;
  read_ahead_ = scanning ? std::min(read_ahead_ * 2, kScanPages) : 1;
  // Pages past the end of the file, or already held, are not read ahead.
  const std::int64_t pages_in_file =
      (size_ + static_cast<std::int64_t>(kPageSize) - 1) / static_cast<std::int64_t>(kPageSize);
  std::size_t count = 1;
  // The run stops at the end of the file or at the first page already held, so no page is ever
  // held in two places.
  while (count < read_ahead_ && page_no + static_cast<std::int64_t>(count) < pages_in_file &&
         FindPage(page_no + static_cast<std::int64_t>(count)) == nullptr) {
    ++count;
  }
  // A file the slots can hold keeps what a scan read for the reads after it; a larger one
  // would push every page out before it is read again.
  const bool into_ring =
      scanning && pages_in_file > static_cast<std::int64_t>(kMaxCachedPages);
  // The one allocation: 2016 slot pages, then 32 ring pages, each kPageSize bytes of the arena.
  if (pages_.empty()) {
    arena_ = platform::TLargeBuffer((kMaxCachedPages + kScanPages) * kPageSize);
    std::uint8_t* bytes = arena_.Bytes().data();
    for (std::vector<TPage>* places : {&pages_, &scan_}) {
      places->resize(places == &pages_ ? kMaxCachedPages : kScanPages);
      for (TPage& page : *places) {
        page.bytes = bytes;
        bytes += kPageSize;
      }
    }
  }
  std::vector<TPage>& places = into_ring ? scan_ : pages_;
  ReadPages(page_no, count, places);
  // Recorded only after a successful read; if ReadPages raises, the next miss is not taken for a
  // scan.
  next_page_read_ = page_no + static_cast<std::int64_t>(count);
  return places[static_cast<std::size_t>(page_no) % places.size()];
}

void TDBFileStream::ReadPages(std::int64_t page_no, std::size_t count,
                              std::vector<TPage>& places) {
  std::array<std::span<std::uint8_t>, kScanPages> buffers;
  const auto place = [&](std::size_t i) -> TPage& {
    return places[static_cast<std::size_t>(page_no + static_cast<std::int64_t>(i)) %
                  places.size()];
  };
  for (std::size_t i = 0; i < count; ++i) {
    // Should the read fail, the place holds no page. Bytes past `valid` are never read, so
    // the earlier page's bytes may stay there.
    place(i).page_no = -1;
    buffers[i] = std::span<std::uint8_t>(place(i).bytes, kPageSize);
  }
  const std::size_t read = file_.ReadAt(
      static_cast<std::uint64_t>(page_no * static_cast<std::int64_t>(kPageSize) + start_offset_),
      std::span<const std::span<std::uint8_t>>(buffers.data(), count));
  for (std::size_t i = 0; i < count; ++i) {
    TPage& page = place(i);
    // Shares the bytes read out over the pages. If 5000 bytes come back for 3 pages, page 0 gets
    // 4096, page 1 gets 904 and page 2 gets 0.
    page.valid = std::min(kPageSize, read - std::min(read, i * kPageSize));
    page.page_no = page_no + static_cast<std::int64_t>(i);
  }
}

std::size_t TDBFileStream::ReadAt(std::uint64_t offset, std::span<std::uint8_t> buffer) {
  if (offset > static_cast<std::uint64_t>(kMaxDatabaseSize)) {
    return 0;  // past any database
  }
  const auto position = static_cast<std::int64_t>(offset);
  // Without the trust flag, each read asks the watch again, so a new opener drops the cache before
  // this read can use it.
  if (alone_ && !trust_alone_check_) {
    StillAlone();
  }
  if (!cached_) {
    return file_.ReadAt(static_cast<std::uint64_t>(position + start_offset_), buffer);
  }
  std::size_t done = 0;
  // Bounded by the cached size. It also stops at a page with fewer valid bytes, which is how a
  // short read at the end of the file ends.
  while (done < buffer.size() && position + static_cast<std::int64_t>(done) < size_) {
    const std::int64_t at = position + static_cast<std::int64_t>(done);
    const TPage& page = CachedPage(at / static_cast<std::int64_t>(kPageSize));
    const std::size_t offset = static_cast<std::size_t>(at % static_cast<std::int64_t>(kPageSize));
    if (offset >= page.valid) {
      break;
    }
    const std::size_t count = std::min(buffer.size() - done, page.valid - offset);
    std::copy_n(page.bytes + offset, count,
                buffer.begin() + static_cast<std::ptrdiff_t>(done));
    done += count;
  }
  return done;
}

void TDBFileStream::WriteAt(std::uint64_t offset, std::span<const std::uint8_t> data) {
  const auto position = static_cast<std::int64_t>(offset);
  // The file is written first. If the platform raises here, no cached page has been changed.
  file_.WriteAt(static_cast<std::uint64_t>(position + start_offset_), data);
  flushed_ = false;
  if (!cached_ || data.empty()) {
    return;
  }
  const std::int64_t end = position + static_cast<std::int64_t>(data.size());
  const std::int64_t page_size = static_cast<std::int64_t>(kPageSize);
  // Only pages already held are patched. For example, 10 bytes at 4090 touch page 0 (bytes 4090 to
  // 4095) and page 1 (bytes 0 to 3).
  for (std::int64_t page_no = position / page_size; page_no <= (end - 1) / page_size; ++page_no) {
    TPage* const found = FindPage(page_no);
    if (found == nullptr) {
      continue;  // read from the file when first needed
    }
    TPage& page = *found;
    const std::int64_t page_start = page_no * page_size;
    const std::int64_t from = std::max(position, page_start);
    const std::int64_t to = std::min(end, page_start + page_size);
    if (from - page_start > static_cast<std::int64_t>(page.valid)) {
      // A gap the file fills with zeros.
      std::fill(page.bytes + page.valid, page.bytes + (from - page_start),
                std::uint8_t{0});
    }
    std::copy(data.begin() + (from - position), data.begin() + (to - position),
              page.bytes + (from - page_start));
    // Valid bytes only grow; a write inside already valid bytes leaves the count as it was.
    page.valid = std::max(page.valid, static_cast<std::size_t>(to - page_start));
  }
  // The cached size follows writes past the end, so later reads of those bytes stay within size_.
  size_ = std::max(size_, end);
}

std::uint64_t TDBFileStream::Size() const {
  // Alone, the cached size is trusted only where the caller has just asked StillAlone.
  if (cached_ && (!alone_ || trust_alone_check_)) {
    return static_cast<std::uint64_t>(size_);
  }
  return static_cast<std::uint64_t>(
      std::max<std::int64_t>(static_cast<std::int64_t>(file_.Size()) - start_offset_, 0));
}

void TDBFileStream::Flush() {
  file_.Flush();
  flushed_ = true;
}

TMemoryStreamRegistration::TMemoryStreamRegistration(TDBMemoryStream& stream) {
  TRegistry& registry = Registry();
  const std::scoped_lock lock(registry.mutex);
  handle_ = registry.next_handle++;
  registry.streams[handle_] = &stream;
  char digits[24];
  // Upper-case hexadecimal, for example handle 26 gives ":1A", which the open path parses back to
  // 26.
  std::snprintf(digits, sizeof digits, "%llX", static_cast<unsigned long long>(handle_));
  name_ = std::string(":") + digits;
}

TMemoryStreamRegistration::~TMemoryStreamRegistration() {
  TRegistry& registry = Registry();
  const std::scoped_lock lock(registry.mutex);
  // From here on the name opens nothing. A database already opened on the stream still holds its
  // pointer.
  registry.streams.erase(handle_);
}

TDBMemoryStream* FindMemoryStream(std::uint64_t handle) {
  TRegistry& registry = Registry();
  const std::scoped_lock lock(registry.mutex);
  const auto found = registry.streams.find(handle);
  // The pointer is valid only while the caller keeps both the stream and its registration alive.
  return found == registry.streams.end() ? nullptr : found->second;
}

}  // namespace database::storage
