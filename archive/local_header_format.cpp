/*
 * Reads and writes the local file header and the data descriptor one field at a time, as
 * little-endian values at the offsets named in their layout namespaces. The decoders first require
 * the full record length and never check the signature. The encoders start from a zeroed array:
 * the local header writes its own signature field, and the descriptor writes the constant.
 */
#include "archive/local_header_format.h"

#include "platform/byte_order.h"

namespace archive {

using platform::LoadLE16;
using platform::LoadLE32;
using platform::StoreLE16;
using platform::StoreLE32;

TLocalHeader DecodeLocalHeader(TBytes bytes) {
  RequireLength(bytes, kLocalHeaderSize);
  namespace o = local_header;
  TLocalHeader h;
  h.signature = LoadLE32(bytes, o::kSignature);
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
  return h;
}

// The eleven fields (4+2+2+2+2+2+4+4+4+2+2) cover all 30 bytes, so no byte keeps the zero fill.
std::array<std::uint8_t, kLocalHeaderSize> EncodeLocalHeader(const TLocalHeader& h) {
  std::array<std::uint8_t, kLocalHeaderSize> bytes{};
  namespace o = local_header;
  StoreLE32(bytes, o::kSignature, h.signature);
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
  return bytes;
}

// Reading starts at offset 4, past the signature; the braced values go to crc32, compressed_size
// and uncompressed_size in that order.
TDataDescriptor DecodeDataDescriptor(TBytes bytes) {
  RequireLength(bytes, kDataDescriptorSize);
  namespace o = data_descriptor;
  return {LoadLE32(bytes, o::kCrc32), LoadLE32(bytes, o::kCompressedSize),
          LoadLE32(bytes, o::kUncompressedSize)};
}

std::array<std::uint8_t, kDataDescriptorSize> EncodeDataDescriptor(const TDataDescriptor& d) {
  std::array<std::uint8_t, kDataDescriptorSize> bytes{};
  namespace o = data_descriptor;
  // TDataDescriptor has no signature field, so the constant is written every time.
  StoreLE32(bytes, o::kSignature, kDataDescriptorSignature);
  StoreLE32(bytes, o::kCrc32, d.crc32);
  StoreLE32(bytes, o::kCompressedSize, d.compressed_size);
  StoreLE32(bytes, o::kUncompressedSize, d.uncompressed_size);
  return bytes;
}

}  // namespace archive
