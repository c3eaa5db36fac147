/*
 * Keeps a grid of key slots, one row per chunk, whose columns are the key fields placed by running
 * offsets. Rows are inserted, erased and refilled as chunks change, and the key bytes are wiped
 * whenever they are dropped.
 */
#include "database/storage/chunk_keys.h"

#include "platform/secure_wipe.h"

namespace database::storage {

// The bytes are wiped before the vector is emptied, because clearing alone leaves the old key
// bytes in its storage.
void TChunkKeys::Clear() {
  // A key of an enciphered table is held deciphered here, as in the key cache.
  platform::SecureWipe(std::span(bytes_));
  bytes_.clear();
  record_nos_.clear();
  offsets_.clear();
  row_width_ = 0;
}

void TChunkKeys::SetUp(std::vector<std::size_t> widths, std::size_t chunks) {
  Clear();
  // There is one more offset than there are fields: widths 4 and 8 give offsets 0, 4, 12 and a row
  // 12 bytes wide.
  offsets_.push_back(0);
  for (const std::size_t width : widths) {
    offsets_.push_back(offsets_.back() + width);
  }
  row_width_ = offsets_.back();
  record_nos_.assign(chunks, kNone);
  bytes_.assign(chunks * row_width_, 0);
}

std::span<std::uint8_t> TChunkKeys::FieldToFill(std::size_t chunk, std::size_t k) {
  // Filling past the end grows record_nos_ and bytes_ together, the new slots holding nothing, so
  // each slot keeps exactly one row.
  if (chunk >= record_nos_.size()) {
    record_nos_.resize(chunk + 1, kNone);
    bytes_.resize((chunk + 1) * row_width_, 0);
  }
  record_nos_[chunk] = kNone;
  return {bytes_.data() + chunk * row_width_ + offsets_[k], offsets_[k + 1] - offsets_[k]};
}

void TChunkKeys::InsertChunk(std::size_t chunk) {
  if (!IsSetUp() || chunk > record_nos_.size()) {
    return;  // beyond the slots made so far: made when first filled
  }
  record_nos_.insert(record_nos_.begin() + static_cast<std::ptrdiff_t>(chunk), kNone);
  bytes_.insert(bytes_.begin() + static_cast<std::ptrdiff_t>(chunk * row_width_), row_width_,
                std::uint8_t{0});
}

void TChunkKeys::EraseChunk(std::size_t chunk) {
  if (chunk >= record_nos_.size()) {
    return;
  }
  record_nos_.erase(record_nos_.begin() + static_cast<std::ptrdiff_t>(chunk));
  const auto row = bytes_.begin() + static_cast<std::ptrdiff_t>(chunk * row_width_);
  bytes_.erase(row, row + static_cast<std::ptrdiff_t>(row_width_));
}

void TChunkKeys::Forget(std::size_t chunk) {
  if (chunk < record_nos_.size()) {
    record_nos_[chunk] = kNone;
  }
}

}  // namespace database::storage
