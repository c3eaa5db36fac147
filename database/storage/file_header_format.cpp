/*
 * Turns the fixed 12-byte file header into signature and version texts and back, and decides from
 * the signature alone whether a stream holds a database; the version is decoded but not checked
 * here.
 */
#include "database/storage/file_header_format.h"

#include "database/storage/database_error.h"
#include "database/storage/fixed_text.h"

namespace database::storage {

TFileHeader DecodeFileHeader(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kFileHeaderSize) {
    RaiseDamaged("file header too short");
  }
  TFileHeader header;
  header.signature = ReadFixedText(bytes.subspan(0, kSignatureSize));
  header.version = ReadFixedText(bytes.subspan(kVersionOffset, kVersionSize));
  return header;
}

void EncodeFileHeader(const TFileHeader& header, std::span<std::uint8_t> out) {
  WriteFixedText(out.subspan(0, kSignatureSize), header.signature);
  WriteFixedText(out.subspan(kVersionOffset, kVersionSize), header.version);
}

bool HasDatabaseSignature(const TFileHeader& header) {
  // The comparison is on the whole decoded text, so any extra character before the field's first
  // NUL fails it.
  return header.signature == std::string(kSignature.begin(), kSignature.end());
}

TFileHeader ReadDatabaseHeader(platform::TPositionedStream& stream, const std::string& file_name) {
  std::array<std::uint8_t, kFileHeaderSize> bytes{};
  // After this check the buffer always holds a full header, so decoding never raises "damaged"
  // here, and both failures name the file instead.
  if (stream.ReadAt(kFileHeaderOffset, bytes) < bytes.size()) {
    RaiseDatabaseError(TDbMessage::NotValidDatabase, file_name);
  }
  TFileHeader header = DecodeFileHeader(bytes);
  if (!HasDatabaseSignature(header)) {
    RaiseDatabaseError(TDbMessage::NotValidDatabase, file_name);
  }
  return header;
}

}  // namespace database::storage
