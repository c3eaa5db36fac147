/*
 * Turns the fixed-size central directory header, the Unicode path extra block and a whole extra
 * field into structures and back. Header fields sit little-endian at the offsets named in
 * central_header, and DecodeCentralHeader and EncodeCentralHeader walk the same fields in the same
 * order, so a decoded header encodes back to the same bytes. An extra field is a run of blocks,
 * each an id and a data size followed by that many data bytes. DecodeExtraField and
 * EncodeExtraField convert between that run and a list of blocks, keeping the blocks in order.
 */
#include "archive/central_header_format.h"

#include <algorithm>

#include "platform/byte_order.h"

namespace archive {

using platform::LoadLE16;
using platform::LoadLE32;
using platform::StoreLE16;
using platform::StoreLE32;

TCentralHeader DecodeCentralHeader(TBytes bytes) {
  // The length is checked before any field is read, so every offset below falls inside `bytes`.
  RequireLength(bytes, kCentralHeaderSize);
  namespace o = central_header;
  TCentralHeader h;
  h.signature = LoadLE32(bytes, o::kSignature);
  h.version_made_by = LoadLE16(bytes, o::kVersionMadeBy);
  h.version_needed = LoadLE16(bytes, o::kVersionNeeded);
  h.flags = LoadLE16(bytes, o::kFlags);
  h.method = LoadLE16(bytes, o::kMethod);
  h.time = LoadLE16(bytes, o::kTime);
  h.date = LoadLE16(bytes, o::kDate);
  h.crc32 = LoadLE32(bytes, o::kCrc32);
  h.compressed_size = LoadLE32(bytes, o::kCompressedSize);
  h.uncompressed_size = LoadLE32(bytes, o::kUncompressedSize);
  h.name_length = LoadLE16(bytes, o::kNameLength);
  h.extra_length = LoadLE16(bytes, o::kExtraLength);
  h.comment_length = LoadLE16(bytes, o::kCommentLength);
  h.disk_start = LoadLE16(bytes, o::kDiskStart);
  h.internal_attributes = LoadLE16(bytes, o::kInternalAttributes);
  h.external_attributes = LoadLE32(bytes, o::kExternalAttributes);
  h.local_header_offset = LoadLE32(bytes, o::kLocalHeaderOffset);
  return h;
}

std::array<std::uint8_t, kCentralHeaderSize> EncodeCentralHeader(const TCentralHeader& h) {
  // Zero-initialised, so any byte that no field covers stays zero in the output.
  std::array<std::uint8_t, kCentralHeaderSize> bytes{};
  namespace o = central_header;
  StoreLE32(bytes, o::kSignature, h.signature);
  StoreLE16(bytes, o::kVersionMadeBy, h.version_made_by);
  StoreLE16(bytes, o::kVersionNeeded, h.version_needed);
  StoreLE16(bytes, o::kFlags, h.flags);
  StoreLE16(bytes, o::kMethod, h.method);
  StoreLE16(bytes, o::kTime, h.time);
  StoreLE16(bytes, o::kDate, h.date);
  StoreLE32(bytes, o::kCrc32, h.crc32);
  StoreLE32(bytes, o::kCompressedSize, h.compressed_size);
  StoreLE32(bytes, o::kUncompressedSize, h.uncompressed_size);
  StoreLE16(bytes, o::kNameLength, h.name_length);
  StoreLE16(bytes, o::kExtraLength, h.extra_length);
  StoreLE16(bytes, o::kCommentLength, h.comment_length);
  StoreLE16(bytes, o::kDiskStart, h.disk_start);
  StoreLE16(bytes, o::kInternalAttributes, h.internal_attributes);
  StoreLE32(bytes, o::kExternalAttributes, h.external_attributes);
  StoreLE32(bytes, o::kLocalHeaderOffset, h.local_header_offset);
  return bytes;
}

// The block data is a one-byte version, then the four-byte CRC-32 of the stored name, then the
// UTF-8 name. Data shorter than those five bytes gives no block; exactly five gives an empty name.
std::optional<TUnicodePathExtra> DecodeUnicodePathExtra(TBytes block_data) {
  constexpr std::size_t kFixedSize = 5;
  if (block_data.size() < kFixedSize) {
    return std::nullopt;
  }
  TUnicodePathExtra extra;
  extra.version = block_data[0];
  extra.name_crc32 = LoadLE32(block_data, 1);
  extra.utf8_name.assign(block_data.begin() + kFixedSize, block_data.end());
  return extra;
}

std::vector<TExtraBlock> DecodeExtraField(TBytes field) {
  std::vector<TExtraBlock> blocks;
  std::size_t pos = 0;
  // The loop runs while a whole block header remains, so trailing bytes too few for a header are
  // dropped without error.
  while (field.size() - pos >= kExtraBlockHeaderSize) {
    TExtraBlock block;
    block.id = LoadLE16(field, pos + extra_block::kId);
    const std::size_t declared = LoadLE16(field, pos + extra_block::kDataSize);
    pos += kExtraBlockHeaderSize;
    // A declared size larger than what is left is cut down. For example, a block declaring 20
    // bytes with only 6 after its header gets those 6, pos reaches the end, and the loop stops.
    const std::size_t size = std::min(declared, field.size() - pos);
    block.data.assign(field.begin() + static_cast<std::ptrdiff_t>(pos),
                      field.begin() + static_cast<std::ptrdiff_t>(pos + size));
    pos += size;
    blocks.push_back(std::move(block));
  }
  return blocks;
}

// Writes each block's header and then its data, in list order, so DecodeExtraField reads the same
// blocks back.
std::vector<std::uint8_t> EncodeExtraField(const std::vector<TExtraBlock>& blocks) {
  std::vector<std::uint8_t> field;
  for (const TExtraBlock& block : blocks) {
    std::uint8_t header[kExtraBlockHeaderSize];
    StoreLE16(header, extra_block::kId, block.id);
    StoreLE16(header, extra_block::kDataSize, static_cast<std::uint16_t>(block.data.size()));
    field.insert(field.end(), header, header + kExtraBlockHeaderSize);
    field.insert(field.end(), block.data.begin(), block.data.end());
  }
  return field;
}

}  // namespace archive
