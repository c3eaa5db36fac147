#pragma once
// Copies of the stored keys that head the chunks of one index list, side by side, so that a key
// search finds its chunk over one small array that stays in the processor's cache instead of
// reading a record image's key far away in memory at every step. TIndexLists keeps one per
// index list, only while the stored keys cannot change behind the table reader (its key cache
// in use), and forgets a chunk's copy when a record joins or leaves the chunk's head.
//
// Thread rules: one thread at a time (its table reader's); no lock of its own.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace database::storage {

// Slot c belongs to chunk c of the list; it holds the key of one record (record_nos_[c]) or of
// none (kNone). A slot holding a record's key holds the bytes that record's key fields store,
// each field at its offset; whether that record still heads the chunk is the reader's check.
class TChunkKeys final {
 public:
  TChunkKeys() = default;
  ~TChunkKeys() { Clear(); }
  TChunkKeys(const TChunkKeys&) = delete;
  TChunkKeys& operator=(const TChunkKeys&) = delete;
  TChunkKeys(TChunkKeys&&) noexcept = default;
  TChunkKeys& operator=(TChunkKeys&&) = delete;

  // Holds nothing afterwards, the copied keys wiped; not set up until the next SetUp.
  void Clear();
  // Slots for `chunks` chunks, holding nothing, for keys of fields `widths` bytes wide (the
  // stored widths of the index's key fields, in index order; not empty).
  void SetUp(std::vector<std::size_t> widths, std::size_t chunks);
  bool IsSetUp() const { return !offsets_.empty(); }

  // Whether slot `chunk` holds the key of record `record_no`.
  bool Holds(std::size_t chunk, std::int32_t record_no) const {
    return chunk < record_nos_.size() && record_nos_[chunk] == record_no;
  }
  // Key field k (in index order) of the key slot `chunk` holds.
  std::span<const std::uint8_t> Field(std::size_t chunk, std::size_t k) const {
    return {bytes_.data() + chunk * row_width_ + offsets_[k], offsets_[k + 1] - offsets_[k]};
  }
  // Key field k of slot `chunk` to be filled, the slot holding nothing until Hold (made when
  // missing).
  std::span<std::uint8_t> FieldToFill(std::size_t chunk, std::size_t k);
  // Slot `chunk`, filled, holds record `record_no`'s key.
  void Hold(std::size_t chunk, std::int32_t record_no) { record_nos_[chunk] = record_no; }

  // Keeps the slots in step with the list's chunks: a chunk made at `chunk` (a split or a first
  // record) gets a slot holding nothing there; an emptied chunk's slot goes.
  void InsertChunk(std::size_t chunk);
  void EraseChunk(std::size_t chunk);
  // Slot `chunk` holds nothing.
  void Forget(std::size_t chunk);

 private:
  static constexpr std::int32_t kNone = -1;

  std::vector<std::size_t> offsets_;      // field k's bytes at [offsets_[k], offsets_[k + 1])
  std::size_t row_width_ = 0;             // bytes per slot: offsets_.back()
  std::vector<std::int32_t> record_nos_;  // per slot: the record whose key it holds, or kNone
  std::vector<std::uint8_t> bytes_;       // row_width_ bytes per slot
};

}  // namespace database::storage
