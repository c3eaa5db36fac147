/*
 * Reads an archive's central directory into an entry array. ReadDirectory searches the file tail
 * for the end record and follows a Zip64 locator and end record when present. It then reads each
 * central header with its name, extra blocks and comment, and on a single-disk archive finds where
 * the first local header really lies, shifting offsets past any leading stub. When no end record
 * exists, a single-volume archive is instead rebuilt by scanning the whole file for local headers,
 * and directory_start_ becomes the file size. Names become ANSI, taken from a UTF-8 flag, a
 * matching Unicode path block or OEM bytes, always with "/" separators.
 */
#include "archive/arc_dir_manager.h"

#include <zlib.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "archive/arc_exception.h"
#include "archive/central_header_format.h"
#include "archive/local_header_format.h"
#include "archive/signature_scanner.h"
#include "platform/byte_order.h"
#include "platform/code_page.h"

namespace archive {
namespace {

// A little more than the 65557 bytes an end record with the longest comment takes.
constexpr std::size_t kEndSearchSize = 65600;
// The chunk size the stub scan reads through; the rebuild scanners use the next constant.
constexpr std::size_t kStubScanChunk = 10000;
constexpr std::size_t kRebuildChunk = 65535;
// Rebuild limits: a local header whose extra field exceeds 260 bytes is skipped, and names are
// read only up to 999 bytes.
constexpr std::size_t kMaxRebuildExtra = 260;
constexpr std::size_t kMaxRebuildName = 999;

std::vector<std::uint8_t> ReadBlock(platform::TPositionedStream& stream, std::uint64_t position,
                                    std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  ReadExact(stream, position, bytes);
  return bytes;
}

// The UTF-8 name of a Unicode path block that still belongs to the stored name.
std::optional<std::string> UnicodePath(TBytes stored, const std::vector<TExtraBlock>& blocks) {
  for (const TExtraBlock& block : blocks) {
    if (block.id != kUnicodePathExtraId) {
      continue;
    }
    // The block is used only when its version matches and its CRC-32 of the stored name bytes
    // equals the one it records, so a name changed after the block was written keeps the stored
    // name.
    const auto extra = DecodeUnicodePathExtra(block.data);
    if (extra && extra->version == kUnicodePathVersion &&
        extra->name_crc32 == crc32_z(crc32(0L, Z_NULL, 0), stored.data(), stored.size())) {
      return extra->utf8_name;
    }
  }
  return std::nullopt;
}

}  // namespace

TArcDirManager::TArcDirManager(platform::TPositionedStream& stream, bool oem_file_names)
    : stream_(stream), oem_file_names_(oem_file_names) {}

std::string TArcDirManager::ConvertName(TBytes stored, std::uint16_t flags,
                                        const std::vector<TExtraBlock>& extra_blocks,
                                        bool oem_file_names) {
  // The stored name ends at its first NUL byte, if there is one.
  const auto nul = std::find(stored.begin(), stored.end(), std::uint8_t{0});
  std::string name(stored.begin(), nul);
  // Priority: the UTF-8 flag first, then a matching Unicode path block, then the OEM option.
  // Otherwise the bytes are kept as they are.
  if ((flags & kFlagUtf8Name) != 0) {
    name = platform::Utf8ToAnsi(name);
  } else if (const auto unicode = UnicodePath(stored, extra_blocks)) {
    const auto end = std::find(unicode->begin(), unicode->end(), '\0');
    name = platform::Utf8ToAnsi(std::string(unicode->begin(), end));
  } else if (oem_file_names) {
    name = platform::OemToAnsi(name);
  }
  // Backslashes become "/" whichever source the name came from.
  std::replace(name.begin(), name.end(), '\\', '/');
  return name;
}

std::optional<std::uint64_t> TArcDirManager::FindEndRecord() {
  archive_comment_.clear();
  end_record_ = TEndRecord{};
  const std::uint64_t size = stream_.Size();
  // Only the last 65600 bytes are searched. A 1000-byte file is searched whole, with base 0.
  const std::size_t length =
      static_cast<std::size_t>(std::min<std::uint64_t>(size, kEndSearchSize));
  const std::uint64_t base = size - length;
  std::vector<std::uint8_t> buffer(length);
  // A short read shrinks the buffer, so the search covers only the bytes actually read.
  buffer.resize(stream_.ReadAt(base, buffer));
  std::uint8_t wanted[4];
  platform::StoreLE32(wanted, 0, kEndRecordSignature);
  // The scan runs backward from the last offset where 4 bytes fit, so the candidate nearest the
  // end is tried first. A buffer under 4 bytes gives no candidates.
  for (std::size_t i = buffer.size() >= 4 ? buffer.size() - 4 + 1 : 0; i-- > 0;) {
    if (!std::equal(wanted, wanted + 4, buffer.begin() + static_cast<std::ptrdiff_t>(i))) {
      continue;
    }
    const std::uint64_t position = base + i;
    // A candidate too close to the end to hold a whole record is passed over.
    if (position + kEndRecordSize > size || i + kEndRecordSize > buffer.size()) {
      continue;
    }
    const TEndRecord record = DecodeEndRecord(TBytes(buffer).subspan(i, kEndRecordSize));
    // The comment must reach exactly to the end of the file: this rejects signature bytes
    // that happen to lie inside a comment or inside entry data.
    if (record.comment_length != size - (position + kEndRecordSize)) {
      continue;
    }
    end_record_ = record;
    const auto comment = TBytes(buffer).subspan(i + kEndRecordSize, record.comment_length);
    archive_comment_.assign(comment.begin(), comment.end());
    return position;
  }
  // No candidate passed, and the caller falls back to rebuilding from local headers.
  return std::nullopt;
}

void TArcDirManager::ReadDirectory(bool multi_volume) {
  // All state is reset first, so a second read starts clean.
  entries_.SetCount(0);
  end_record_ = TEndRecord{};
  zip64_ = false;
  stub_size_ = 0;
  last_disk_ = 0;
  rebuilt_ = false;
  const std::optional<std::uint64_t> found = FindEndRecord();
  if (!found) {
    // A multi-volume archive without an end record cannot be rebuilt from one file, so it raises
    // instead.
    if (multi_volume) {
      RaiseArcError(arc_error::kMultiVolumeWithoutEndRecord);
    }
    RebuildFromLocalHeaders();
    rebuilt_ = true;
    return;
  }
  const std::uint64_t end_position = *found;
  std::uint64_t position = end_position;
  std::uint64_t directory_size = end_record_.directory_size;
  std::uint64_t count = end_record_.total_entries;
  // A this_disk value equal to the marker means the real value is in the Zip64 records.
  last_disk_ = end_record_.this_disk == kZip64Marker16 ? 0 : end_record_.this_disk;
  ReadZip64Records(position);
  if (zip64_) {
    directory_size = zip64_end_record_.directory_size;
    count = zip64_end_record_.total_entries;
    // The last disk is one less than the locator's disk total, or 0 when that total is 0.
    last_disk_ = zip64_locator_.total_disks > 0 ? zip64_locator_.total_disks - 1 : 0;
  }
  // The directory ends where the (Zip64) end records begin; its stored offset is not used,
  // so that archives with other data in front of them read as they are.
  if (directory_size > position) {
    // A directory size larger than the space in front of the end records cannot be read.
    throw EShortRecord();
  }
  directory_start_ = position - directory_size;
  ReadEntries(directory_start_, count);
  // The stub scan and offset correction run only for single-disk archives.
  if (last_disk_ == 0) {
    StubScan(end_position);
  }
}

void TArcDirManager::ReadZip64Records(std::uint64_t& position) {
  // A file too short to hold a locator before the end record is treated as a plain archive.
  if (position <= kZip64LocatorSize) {
    return;
  }
  std::uint8_t locator[kZip64LocatorSize];
  // A missing locator signature leaves zip64_ false and is not an error.
  if (stream_.ReadAt(position - kZip64LocatorSize, locator) != kZip64LocatorSize ||
      platform::LoadLE32(locator, 0) != kZip64LocatorSignature) {
    return;
  }
  zip64_ = true;
  zip64_locator_ = DecodeZip64Locator(locator);
  position -= kZip64LocatorSize;
  std::uint8_t record[kZip64EndRecordSize];
  // Once a locator is present, a Zip64 end record must be read at the offset the locator gives.
  // The position moves back by both fixed sizes, so the directory is taken to end right before
  // that record.
  if (position <= kZip64EndRecordSize ||
      stream_.ReadAt(zip64_locator_.end_record_offset, record) != kZip64EndRecordSize ||
      platform::LoadLE32(record, 0) != kZip64EndRecordSignature) {
    RaiseArcError(arc_error::kZip64EndRecordMissing);
  }
  zip64_end_record_ = DecodeZip64EndRecord(record);
  position -= kZip64EndRecordSize;
}

void TArcDirManager::ReadEntries(std::uint64_t position, std::uint64_t count) {
  // Entries are appended as they are read, so a count that the file cannot hold fails at the
  // first missing header instead of reserving memory for it.
  for (std::uint64_t i = 0; i < count; ++i) {
    TDirItem item;
    std::uint8_t header[kCentralHeaderSize];
    ReadExact(stream_, position, header);
    position += kCentralHeaderSize;
    item.CentralHeader = DecodeCentralHeader(header);
    const TCentralHeader& h = item.CentralHeader;
    const std::vector<std::uint8_t> stored_name = ReadBlock(stream_, position, h.name_length);
    position += h.name_length;
    const std::vector<std::uint8_t> extra = ReadBlock(stream_, position, h.extra_length);
    position += h.extra_length;
    item.ExtraBlocks = DecodeExtraField(extra);
    item.Name = ConvertName(stored_name, h.flags, item.ExtraBlocks, oem_file_names_);
    // Only fields whose 32-bit counterpart holds the marker are decoded. A later Zip64 block
    // overrides only the values it carries, and values it lacks stay 0.
    for (const TExtraBlock& block : item.ExtraBlocks) {
      if (block.id != kZip64ExtraId) {
        continue;
      }
      const TZip64Extra z = DecodeZip64Extra(
          block.data, {.uncompressed_size = h.uncompressed_size == kZip64Marker32,
                       .compressed_size = h.compressed_size == kZip64Marker32,
                       .local_header_offset = h.local_header_offset == kZip64Marker32,
                       .disk_start = h.disk_start == kZip64Marker16});
      item.UncompressedSize64 = z.uncompressed_size.value_or(item.UncompressedSize64);
      item.CompressedSize64 = z.compressed_size.value_or(item.CompressedSize64);
      item.LocalHeaderOffset64 = z.local_header_offset.value_or(item.LocalHeaderOffset64);
      item.DiskStart64 = z.disk_start.value_or(item.DiskStart64);
      item.HasZip64Extra = true;
    }
    const std::vector<std::uint8_t> comment = ReadBlock(stream_, position, h.comment_length);
    position += h.comment_length;
    item.Comment.assign(comment.begin(), comment.end());
    // Entries keep directory order.
    entries_.Append(std::move(item));
  }
}

void TArcDirManager::StubScan(std::uint64_t end_record_position) {
  // With no entries, everything in front of the end record counts as stub.
  if (entries_.Count() == 0) {
    stub_size_ = end_record_position;
    return;
  }
  const TDirItem& first = entries_.At(0);
  const TCentralHeader& c = first.CentralHeader;
  const std::uint64_t size = stream_.Size();
  TSignatureScanner scanner(stream_, kLocalHeaderSignature, kStubScanChunk);
  // The search starts at the first entry's recorded offset, because a stub only pushes the real
  // header further on. If no header matches the first entry's central fields, stub_size_ stays 0.
  std::optional<std::uint64_t> hit = scanner.Next(first.LocalHeaderOffset());
  for (; hit; hit = scanner.Next(*hit + 1)) {
    std::uint8_t bytes[kLocalHeaderSize];
    // A header cut off by the end of the file is passed over.
    if (*hit + kLocalHeaderSize > size || stream_.ReadAt(*hit, bytes) != kLocalHeaderSize) {
      continue;
    }
    const TLocalHeader l = DecodeLocalHeader(bytes);
    if (*hit + kLocalHeaderSize + l.name_length > size) {
      continue;
    }
    if (l.signature == kLocalHeaderSignature && l.version_needed == c.version_needed &&
        l.method == c.method && l.time == c.time && l.date == c.date && l.crc32 == c.crc32 &&
        l.compressed_size == c.compressed_size && l.uncompressed_size == c.uncompressed_size) {
      stub_size_ = *hit;
      break;
    }
  }
  // Offsets smaller than where the first entry really lies count from the start of the ZIP
  // data, not of the file: move them by the stub. Directory entries keep theirs.
  for (std::size_t i = 0; i < entries_.Count(); ++i) {
    const TCentralHeader& h = entries_.At(i).CentralHeader;
    // Entries without data are skipped, and the first entry with data decides. At or past the
    // stub, nothing moves. Below it, every non-directory entry shifts: with a 4096-byte stub,
    // offset 0 becomes 4096.
    if (h.compressed_size == 0) {
      continue;
    }
    if (h.local_header_offset >= static_cast<std::uint32_t>(stub_size_)) {
      return;
    }
    for (std::size_t j = 0; j < entries_.Count(); ++j) {
      TDirItem& item = entries_.At(j);
      if ((item.CentralHeader.external_attributes & kAttrDirectory) != 0) {
        continue;
      }
      // Zip64-marked offsets are shifted in their 64-bit value.
      if (item.CentralHeader.local_header_offset == kZip64Marker32) {
        item.LocalHeaderOffset64 += stub_size_;
      } else {
        item.CentralHeader.local_header_offset += static_cast<std::uint32_t>(stub_size_);
      }
    }
    return;
  }
}

void TArcDirManager::RebuildFromLocalHeaders() {
  const std::uint64_t size = stream_.Size();
  TSignatureScanner headers(stream_, kLocalHeaderSignature, kRebuildChunk);
  TSignatureScanner descriptors(stream_, kDataDescriptorSignature, kRebuildChunk);
  // The last descriptor search, so that entries sharing a descriptor search range do not
  // rescan it: a search from `from` found `found` (nothing up to the end when empty).
  std::uint64_t descriptor_from = 0;
  std::optional<std::uint64_t> descriptor_found;
  bool descriptor_searched = false;
  bool any_hit = false;
  // Each next search starts 4 bytes past the last hit, beyond its signature.
  std::optional<std::uint64_t> hit = headers.Next(0);
  for (; hit; hit = headers.Next(*hit + 4)) {
    const std::uint64_t h = *hit;
    // A header running past the end of the file ends the rebuild.
    if (h + kLocalHeaderSize > size) {
      break;
    }
    // Set only for a complete header. Without one, the archive is rejected below.
    any_hit = true;
    std::uint8_t bytes[kLocalHeaderSize];
    ReadExact(stream_, h, bytes);
    const TLocalHeader l = DecodeLocalHeader(bytes);
    // Headers claiming a compressed size not below the file size, or an oversized extra field, are
    // skipped.
    if (l.compressed_size >= size || l.extra_length > kMaxRebuildExtra) {
      continue;
    }
    TDirItem item;
    TCentralHeader& c = item.CentralHeader;
    c.signature = l.signature;
    c.version_made_by = l.version_needed;
    c.version_needed = l.version_needed;
    c.flags = l.flags;
    c.method = l.method;
    c.time = l.time;
    c.date = l.date;
    c.crc32 = l.crc32;
    c.compressed_size = l.compressed_size;
    c.uncompressed_size = l.uncompressed_size;
    c.name_length = l.name_length;
    c.extra_length = l.extra_length;
    // A nonzero size or a data descriptor makes the entry a file. An empty entry without a
    // descriptor is taken as a directory.
    c.external_attributes = (l.uncompressed_size != 0 || (l.flags & kFlagDataDescriptor) != 0)
                                ? kAttrArchive
                                : kAttrDirectory;
    c.local_header_offset = static_cast<std::uint32_t>(h);
    item.LocalHeaderOffset64 = h;
    // A name longer than 999 bytes is cut. Its extra field is then not decoded, nor is one that
    // runs past the end.
    const std::size_t name_length = std::min<std::size_t>(l.name_length, kMaxRebuildName);
    // The name stays empty when it would run past the end of the file.
    if (h + kLocalHeaderSize + name_length <= size) {
      // The local extra field may carry the Unicode path block too.
      std::vector<TExtraBlock> extra_blocks;
      if (name_length == l.name_length &&
          h + kLocalHeaderSize + name_length + l.extra_length <= size) {
        extra_blocks = DecodeExtraField(
            ReadBlock(stream_, h + kLocalHeaderSize + name_length, l.extra_length));
      }
      item.Name = ConvertName(ReadBlock(stream_, h + kLocalHeaderSize, name_length), l.flags,
                              extra_blocks, oem_file_names_);
    }
    if ((l.flags & kFlagDataDescriptor) != 0) {
      // The cached result is reused unless this header lies before the last search start or the
      // found descriptor lies before this header. Example: with headers at 100 and 500 and a
      // descriptor found at 400, the header at 500 searches again from 500.
      if (!descriptor_searched || h < descriptor_from ||
          (descriptor_found && *descriptor_found < h)) {
        descriptor_found = descriptors.Next(h);
        descriptor_from = h;
        descriptor_searched = true;
      }
      // A descriptor that is found and fits in the file overrides the header's CRC and sizes;
      // otherwise the header's values stay.
      if (descriptor_found && *descriptor_found + kDataDescriptorSize <= size) {
        std::uint8_t d[kDataDescriptorSize];
        ReadExact(stream_, *descriptor_found, d);
        const TDataDescriptor dd = DecodeDataDescriptor(d);
        c.crc32 = dd.crc32;
        c.compressed_size = dd.compressed_size;
        c.uncompressed_size = dd.uncompressed_size;
      }
    }
    entries_.Append(std::move(item));
  }
  // No complete local header anywhere in the file means the file is not an archive.
  if (!any_hit) {
    RaiseArcError(arc_error::kInvalidArchive);
  }
  // A rebuilt archive has no stored directory, so the directory start is set to the end of the
  // file.
  directory_start_ = size;
}

}  // namespace archive
