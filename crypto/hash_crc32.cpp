/*
 * Computes CRC-32 incrementally in THash_CRC32 and in one call in BufferCrc32. Both go through
 * platform::Crc32, which works on the finished value.
 */
#include "crypto/hash_crc32.h"

#include "platform/byte_order.h"
#include "platform/crc32.h"

namespace crypto {

namespace {

// Takes and returns the finished (inverted) value.
std::uint32_t FoldingCrc(std::uint32_t finished, const std::uint8_t* data, std::size_t length) {
  return platform::Crc32(finished, std::span(data, length));
}

}  // namespace

void THash_CRC32::Reset() {
  state_ = 0xFFFFFFFF;
  digest_.fill(0);
}

void THash_CRC32::UpdateBytes(std::span<const std::uint8_t> bytes) {
  // state_ holds the raw register, so it is inverted into and out of the finished form; Reset's
  // 0xFFFFFFFF is finished value 0.
  state_ = ~FoldingCrc(~state_, bytes.data(), bytes.size());
}

void THash_CRC32::Finish() {
  platform::StoreLE32(digest_, 0, ~state_);
}

std::uint32_t BufferCrc32(const void* buffer, std::size_t length) {
  // Empty input returns 0 without calling the library.
  if (length == 0) {
    return 0;
  }
  return FoldingCrc(0, static_cast<const std::uint8_t*>(buffer), length);
}

}  // namespace crypto
