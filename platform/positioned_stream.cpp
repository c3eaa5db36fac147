/*
 * The memory stream grows on write and clamps reads to its end. The buffered stream serves small
 * reads from a cached window of the inner stream, refills the window on a miss, and drops it on
 * any write.
 */
#include "platform/positioned_stream.h"

#include <algorithm>

namespace platform {

std::size_t TMemoryPositionedStream::ReadAt(std::uint64_t position,
                                            std::span<std::uint8_t> buffer) {
  // A position at or past the end delivers nothing and leaves the buffer as it was; it also keeps
  // the size_t cast below in range.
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
  // Resizing zero-fills the gap: writing 2 bytes at 10 into 4 bytes gives 12 bytes, with bytes 4
  // to 9 zero.
  if (bytes_.size() < start + data.size()) {
    bytes_.resize(start + data.size());
  }
  std::copy(data.begin(), data.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(start));
}

std::size_t TReadBufferedStream::ReadAt(std::uint64_t position, std::span<std::uint8_t> buffer) {
  if (buffer.size() >= kWindowSize) {
    return inner_->ReadAt(position, buffer);
  }
  // The whole request must lie inside the window. A window at 100 holding 64 bytes serves 10 bytes
  // at 150 (14 left) but refills for 160 (4 left). The first test keeps the unsigned subtraction
  // from wrapping.
  const bool inside = position >= window_start_ && position - window_start_ <= window_.size() &&
                      window_.size() - (position - window_start_) >= buffer.size();
  if (!inside) {
    window_.resize(kWindowSize);
    // The window keeps only what the inner stream delivered, so near the end it is short and the
    // count below is clamped.
    window_.resize(inner_->ReadAt(position, window_));
    window_start_ = position;
  }
  const std::size_t offset = static_cast<std::size_t>(position - window_start_);
  const std::size_t count = std::min(buffer.size(), window_.size() - offset);
  std::copy_n(window_.begin() + static_cast<std::ptrdiff_t>(offset), count, buffer.begin());
  return count;
}

void TReadBufferedStream::WriteAt(std::uint64_t position, std::span<const std::uint8_t> data) {
  // Dropping the window keeps bytes this write changes from being served stale.
  window_.clear();
  window_start_ = 0;
  inner_->WriteAt(position, data);
}

}  // namespace platform
