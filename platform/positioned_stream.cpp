#include "platform/positioned_stream.h"

#include <algorithm>

namespace platform {

std::size_t TMemoryPositionedStream::ReadAt(std::uint64_t position,
                                            std::span<std::uint8_t> buffer) {
  if (position >= bytes_.size()) {
    return 0;
  }
  const std::size_t start = static_cast<std::size_t>(position);
  const std::size_t count = std::min(buffer.size(), bytes_.size() - start);
  std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(start), count, buffer.begin());
  return count;
}

void TMemoryPositionedStream::WriteAt(std::uint64_t position, std::span<const std::uint8_t> data) {
  const std::size_t start = static_cast<std::size_t>(position);
  if (bytes_.size() < start + data.size()) {
    bytes_.resize(start + data.size());
  }
  std::copy(data.begin(), data.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(start));
}

}  // namespace platform
