#pragma once
// How the table reader takes one key field's value apart: a text up to its first NUL, a number
// from its first bytes. A value the file no longer holds (a truncated file) may be shorter than
// its type or empty; both readers then see zeros instead of reading past it.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include "database/storage/field_buffers.h"

namespace database::storage {

// The text of a key value: its bytes up to the first NUL or its end.
inline std::string_view KeyValueText(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) {
    return {};  // no bytes, perhaps no buffer at all
  }
  const char* chars = reinterpret_cast<const char*>(bytes.data());
  return std::string_view(chars, strnlen(chars, bytes.size()));
}

// The first kWidth bytes of a key value, zero-extended when it is shorter.
template <std::size_t kWidth>
std::array<std::uint8_t, kWidth> WidenKeyValue(std::span<const std::uint8_t> bytes) {
  std::array<std::uint8_t, kWidth> out{};
  std::copy_n(bytes.begin(), std::min(kWidth, bytes.size()), out.begin());
  return out;
}

// The key value a cursor put in buffer item `field_no`: a BLOB's bytes or the item's bytes;
// empty when the buffers have no such item.
std::span<const std::uint8_t> KeyBufferValue(const TFieldBuffers& buffers, int field_no);

}  // namespace database::storage
