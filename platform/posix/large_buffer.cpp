#include "platform/large_buffer.h"

#include <sys/mman.h>

#include <new>

namespace platform {
namespace {

// The huge page size the host uses on the machines this runs on.
constexpr std::size_t kHugePage = std::size_t{2} << 20;

}  // namespace

TLargeBuffer::TLargeBuffer(std::size_t size) {
  if (size == 0) {
    return;
  }
  // Room to start at a huge-page boundary, so that whole huge pages cover the buffer.
  mapping_size_ = size + kHugePage;
  mapping_ = ::mmap(nullptr, mapping_size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS,
                    -1, 0);
  if (mapping_ == MAP_FAILED) {
    mapping_ = nullptr;
    throw std::bad_alloc();
  }
  const auto base = reinterpret_cast<std::uintptr_t>(mapping_);
  data_ = reinterpret_cast<std::uint8_t*>((base + kHugePage - 1) & ~(kHugePage - 1));
  size_ = size;
  // Only advice: without huge pages the buffer works the same, touched a page at a time.
  ::madvise(data_, size_, MADV_HUGEPAGE);
}

TLargeBuffer::~TLargeBuffer() {
  Release();
}

void TLargeBuffer::Release() noexcept {
  if (mapping_ != nullptr) {
    ::munmap(mapping_, mapping_size_);
  }
  mapping_ = nullptr;
  mapping_size_ = 0;
  data_ = nullptr;
  size_ = 0;
}

}  // namespace platform
