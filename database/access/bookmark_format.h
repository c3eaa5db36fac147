#pragma once
// The bookmark at the end of a cursor's record buffer: the record number of the record the
// buffer holds (4 bytes, little-endian) and the bookmark-flag byte. Only the cursor reads
// and writes it, through these functions.

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/byte_order.h"

namespace database::access {

// Bookmark flag byte of a record buffer.
enum TBookmarkFlag : std::uint8_t { bfCurrent, bfBOF, bfEOF, bfInserted };

inline constexpr std::size_t kBookmarkRecordNoOffset = 0;
inline constexpr std::size_t kBookmarkFlagOffset = kBookmarkRecordNoOffset + 4;
inline constexpr std::size_t kBookmarkSize = kBookmarkFlagOffset + 1;

// `bookmark` is the kBookmarkSize bytes of a buffer's bookmark.
inline std::int32_t LoadBookmarkRecordNo(std::span<const std::uint8_t> bookmark) {
  return static_cast<std::int32_t>(platform::LoadLE32(bookmark, kBookmarkRecordNoOffset));
}
inline void StoreBookmarkRecordNo(std::span<std::uint8_t> bookmark, std::int32_t record_no) {
  platform::StoreLE32(bookmark, kBookmarkRecordNoOffset, static_cast<std::uint32_t>(record_no));
}
inline void StoreBookmarkFlag(std::span<std::uint8_t> bookmark, TBookmarkFlag flag) {
  bookmark[kBookmarkFlagOffset] = flag;
}

}  // namespace database::access
