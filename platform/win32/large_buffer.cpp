// On Windows the cache's memory comes from VirtualAlloc, committed and zero-filled. Large
// pages need a privilege that programs seldom hold, so the buffer is made of ordinary pages.

#include "platform/large_buffer.h"

#include <new>

#include "platform/win32/windows_api.h"

namespace platform {

TLargeBuffer::TLargeBuffer(std::size_t size) {
  if (size == 0) {
    return;
  }
  mapping_ = VirtualAlloc(nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  if (mapping_ == nullptr) {
    throw std::bad_alloc();
  }
  mapping_size_ = size;
  data_ = static_cast<std::uint8_t*>(mapping_);
  size_ = size;
}

TLargeBuffer::~TLargeBuffer() {
  Release();
}

void TLargeBuffer::Release() noexcept {
  if (mapping_ != nullptr) {
    VirtualFree(mapping_, 0, MEM_RELEASE);
  }
  mapping_ = nullptr;
  mapping_size_ = 0;
  data_ = nullptr;
  size_ = 0;
}

}  // namespace platform
