#pragma once
// Memory for a large cache: zero-filled, and asked of the host in huge pages where it offers
// them, since touching fresh memory one small page at a time can cost more than the file
// reads the cache saves. Owned by one object; moved, never copied.

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>

namespace platform {

class TLargeBuffer final {
 public:
  TLargeBuffer() = default;
  // `size` bytes, all zero. Raises std::bad_alloc when the host has no memory to give.
  explicit TLargeBuffer(std::size_t size);
  ~TLargeBuffer();
  TLargeBuffer(TLargeBuffer&& other) noexcept
      : data_(std::exchange(other.data_, nullptr)),
        size_(std::exchange(other.size_, 0)),
        mapping_(std::exchange(other.mapping_, nullptr)),
        mapping_size_(std::exchange(other.mapping_size_, 0)) {}
  TLargeBuffer& operator=(TLargeBuffer&& other) noexcept {
    if (this != &other) {
      Release();
      data_ = std::exchange(other.data_, nullptr);
      size_ = std::exchange(other.size_, 0);
      mapping_ = std::exchange(other.mapping_, nullptr);
      mapping_size_ = std::exchange(other.mapping_size_, 0);
    }
    return *this;
  }
  TLargeBuffer(const TLargeBuffer&) = delete;
  TLargeBuffer& operator=(const TLargeBuffer&) = delete;

  std::span<std::uint8_t> Bytes() const { return {data_, size_}; }

 private:
  void Release() noexcept;

  std::uint8_t* data_ = nullptr;  // size_ bytes inside the mapping
  std::size_t size_ = 0;
  void* mapping_ = nullptr;  // what the host gave, and its length
  std::size_t mapping_size_ = 0;
};

}  // namespace platform
