/*
 * Implements the effective-value accessors of TDirItem, which take the Zip64 field whenever the
 * 32-bit central field holds the marker, and the bounds-checked storage of TArcDirArray. SetCount
 * is the single place where capacity grows, and Append goes through it, so every growth follows
 * the doubling step rule. Each index accessor raises its own error code before it touches the
 * vector.
 */
#include "archive/arc_dir_array.h"

#include <algorithm>

#include "archive/arc_exception.h"
#include "archive/zip64_format.h"

namespace archive {
namespace {
// With the step starting at 500, successive growths use steps of 1000, 2000, 4000 and 8000, then
// 10000 for every later growth.
constexpr std::size_t kMaxGrowthStep = 10000;
}  // namespace

std::uint64_t TDirItem::UncompressedSize() const {
  return CentralHeader.uncompressed_size == kZip64Marker32 ? UncompressedSize64
                                                           : CentralHeader.uncompressed_size;
}

std::uint64_t TDirItem::CompressedSize() const {
  return CentralHeader.compressed_size == kZip64Marker32 ? CompressedSize64
                                                         : CentralHeader.compressed_size;
}

std::uint64_t TDirItem::LocalHeaderOffset() const {
  return CentralHeader.local_header_offset == kZip64Marker32 ? LocalHeaderOffset64
                                                             : CentralHeader.local_header_offset;
}

// The trailing "/" test also marks an entry as a directory when its attribute bit is clear.
bool TDirItem::IsDirectory() const {
  return (CentralHeader.external_attributes & kAttrDirectory) != 0 ||
         (!Name.empty() && Name.back() == '/');
}

void TArcDirArray::SetCount(std::size_t count) {
  if (count == 0) {
    items_.clear();
    items_.shrink_to_fit();
    capacity_ = 0;
    return;
  }
  if (count > capacity_) {
    // Example: from capacity 0 and step 500, a count of 1 gives step 1000 and capacity max(1,
    // 1000) = 1000. Reaching 1001 gives step 2000 and capacity 3000. A single jump to 50000 takes
    // the count itself.
    step_ = std::min(step_ * 2, kMaxGrowthStep);
    capacity_ = std::max(count, capacity_ + step_);
    // Reserved, not filled: a slot costs nothing until the count reaches it.
    items_.reserve(capacity_);
  }
  // Slots past the count are destroyed and come back empty, so a later growth finds them
  // cleared.
  items_.resize(count);
}

void TArcDirArray::Put(std::size_t index, const TDirItem& item) {
  if (index >= Count()) {
    RaiseArcError(arc_error::kStoreIndex);
  }
  items_[index] = item;
}

TDirItem TArcDirArray::Get(std::size_t index) const {
  if (index >= Count()) {
    RaiseArcError(arc_error::kCopyIndex);
  }
  return items_[index];
}

TDirItem& TArcDirArray::At(std::size_t index) {
  if (index >= Count()) {
    RaiseArcError(arc_error::kAddressIndex);
  }
  return items_[index];
}

const TDirItem& TArcDirArray::At(std::size_t index) const {
  if (index >= Count()) {
    RaiseArcError(arc_error::kAddressIndex);
  }
  return items_[index];
}

void TArcDirArray::Delete(std::size_t index) {
  if (index >= Count()) {
    RaiseArcError(arc_error::kDeleteIndex);
  }
  // Erasing shifts every later entry down one, so indices past `index` now refer to different
  // entries.
  items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
}

void TArcDirArray::Append(TDirItem item) {
  // Growing through SetCount keeps the capacity on the step rule. back() is the newly cleared
  // slot.
  SetCount(Count() + 1);
  items_.back() = std::move(item);
}

}  // namespace archive
