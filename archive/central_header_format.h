#pragma once
// Codec of the ZIP central directory file header (46 bytes) and of the extra field that
// follows its name: a sequence of blocks, each a 16-bit id, a 16-bit size and that many bytes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "archive/format_util.h"

namespace archive {

constexpr std::uint32_t kCentralHeaderSignature = 0x02014b50;  // frozen: APPNOTE
constexpr std::size_t kCentralHeaderSize = 46;
constexpr std::size_t kExtraBlockHeaderSize = 4;
constexpr std::uint32_t kAttrDirectory = 0x10;  // MS-DOS directory bit of external attributes
constexpr std::uint32_t kAttrArchive = 0x20;

// Compression methods of the method field (frozen: APPNOTE 4.4.5). The reader decodes the
// first two; the others are only named.
constexpr std::uint16_t kMethodStored = 0;
constexpr std::uint16_t kMethodDeflated = 8;
constexpr std::uint16_t kMethodDeflate64 = 9;
constexpr std::uint16_t kMethodBZip2 = 12;
constexpr std::uint16_t kMethodLzma = 14;
constexpr std::uint16_t kMethodZstd = 93;
constexpr std::uint16_t kMethodXz = 95;
constexpr std::uint16_t kMethodPpmd = 98;
constexpr std::uint16_t kMethodAes = 99;  // AE-x encryption: the real method is in its block

// Offsets inside one block of the extra field: its id, then the size of its data.
namespace extra_block {
constexpr std::size_t kId = 0;
constexpr std::size_t kDataSize = kId + 2;
constexpr std::size_t kEnd = kDataSize + 2;
}  // namespace extra_block
static_assert(extra_block::kEnd == kExtraBlockHeaderSize);

struct TCentralHeader {
  std::uint32_t signature = kCentralHeaderSignature;
  std::uint16_t version_made_by = 0;
  std::uint16_t version_needed = 0;
  std::uint16_t flags = 0;
  std::uint16_t method = 0;
  std::uint16_t time = 0;  // MS-DOS time, local
  std::uint16_t date = 0;  // MS-DOS date, local
  std::uint32_t crc32 = 0;
  std::uint32_t compressed_size = 0;    // 0xFFFFFFFF: see the Zip64 extra block
  std::uint32_t uncompressed_size = 0;  // 0xFFFFFFFF: see the Zip64 extra block
  std::uint16_t name_length = 0;
  std::uint16_t extra_length = 0;
  std::uint16_t comment_length = 0;
  std::uint16_t disk_start = 0;
  std::uint16_t internal_attributes = 0;
  std::uint32_t external_attributes = 0;
  std::uint32_t local_header_offset = 0;  // absolute file position after offset correction
};

namespace central_header {
constexpr std::size_t kSignature = 0;
constexpr std::size_t kVersionMadeBy = kSignature + 4;
constexpr std::size_t kVersionNeeded = kVersionMadeBy + 2;
constexpr std::size_t kFlags = kVersionNeeded + 2;
constexpr std::size_t kMethod = kFlags + 2;
constexpr std::size_t kTime = kMethod + 2;
constexpr std::size_t kDate = kTime + 2;
constexpr std::size_t kCrc32 = kDate + 2;
constexpr std::size_t kCompressedSize = kCrc32 + 4;
constexpr std::size_t kUncompressedSize = kCompressedSize + 4;
constexpr std::size_t kNameLength = kUncompressedSize + 4;
constexpr std::size_t kExtraLength = kNameLength + 2;
constexpr std::size_t kCommentLength = kExtraLength + 2;
constexpr std::size_t kDiskStart = kCommentLength + 2;
constexpr std::size_t kInternalAttributes = kDiskStart + 2;
constexpr std::size_t kExternalAttributes = kInternalAttributes + 2;
constexpr std::size_t kLocalHeaderOffset = kExternalAttributes + 4;
constexpr std::size_t kEnd = kLocalHeaderOffset + 4;
}  // namespace central_header
static_assert(central_header::kEnd == kCentralHeaderSize);

struct TExtraBlock {
  std::uint16_t id = 0;
  std::vector<std::uint8_t> data;  // owned; its size is the block's data size
};

// Raises EShortRecord when `bytes` is shorter than the header. The signature is not tested.
TCentralHeader DecodeCentralHeader(TBytes bytes);
std::array<std::uint8_t, kCentralHeaderSize> EncodeCentralHeader(const TCentralHeader& header);

// The Unicode path extra block (APPNOTE 4.6.9): a version byte (1), the CRC-32 of the name
// as the header stores it, then the name in UTF-8. It stands for the name only while that CRC
// matches, that is while no tool that knew nothing of it has renamed the entry.
constexpr std::uint16_t kUnicodePathExtraId = 0x7075;  // frozen: APPNOTE
constexpr std::uint8_t kUnicodePathVersion = 1;        // frozen: APPNOTE
struct TUnicodePathExtra {
  std::uint8_t version = 0;
  std::uint32_t name_crc32 = 0;
  std::string utf8_name;
};
// Nothing when the block is shorter than its fixed part (5 bytes).
std::optional<TUnicodePathExtra> DecodeUnicodePathExtra(TBytes block_data);

// Splits an extra field into its blocks. A block whose size runs past the field is cut to
// what remains; trailing bytes too few for a block header are dropped.
std::vector<TExtraBlock> DecodeExtraField(TBytes field);
std::vector<std::uint8_t> EncodeExtraField(const std::vector<TExtraBlock>& blocks);

}  // namespace archive
