#pragma once
// CRC-32 with the polynomial of ZIP and zlib, for the archive reader's entry checks and the
// crypto library's hash. Portable; the build chooses libdeflate's folding implementation where
// it is available, zlib's otherwise, with the same results.

#include <cstdint>
#include <span>

namespace platform {

// The CRC-32 of `bytes` continuing `crc`, the finished value of the bytes before (0 at the
// start), as zlib's crc32 takes and returns it.
std::uint32_t Crc32(std::uint32_t crc, std::span<const std::uint8_t> bytes);

}  // namespace platform
