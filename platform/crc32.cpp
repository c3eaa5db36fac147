#include "platform/crc32.h"

#include <zlib.h>
#if QV_USE_LIBDEFLATE
#include <libdeflate.h>
#endif

#include <algorithm>

namespace platform {

std::uint32_t Crc32(std::uint32_t crc, std::span<const std::uint8_t> bytes) {
#if QV_USE_LIBDEFLATE
  // Folds many bytes per step with carry-less multiplication where the processor has it.
  return libdeflate_crc32(crc, bytes.data(), bytes.size());
#else
  std::size_t done = 0;
  uLong value = crc;
  while (done < bytes.size()) {
    const auto piece = static_cast<uInt>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
    value = crc32(value, bytes.data() + done, piece);
    done += piece;
  }
  return static_cast<std::uint32_t>(value);
#endif
}

}  // namespace platform
