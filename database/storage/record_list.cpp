/*
 * Implements the chunked record list. A position is mapped to its chunk by binary search over the
 * chunk starts. Every insert or erase edits one chunk, shifts the starts of the chunks after it
 * and refreshes that chunk's head. A chunk splits in halves when an insert pushes it past capacity
 * and is removed when an erase empties it, which keeps chunks_, starts_ and heads_ the same
 * length. Iterators keep a chunk and offset for stepping forward, and rebuild both from the
 * position for any other move.
 */
#include "database/storage/record_list.h"

#include <algorithm>
#include <cassert>

namespace database::storage {

TRecordList::const_iterator::const_iterator(const TRecordList& list, std::size_t position)
    : list_(&list), position_(position) {
  // A position at or past the end maps to one past the last chunk, the same chunk and offset that
  // operator++ reaches after the last record.
  if (position >= list.size_) {
    chunk_ = list.chunks_.size();
    offset_ = 0;
  } else {
    chunk_ = list.ChunkOf(position);
    offset_ = position - list.starts_[chunk_];
  }
}

std::size_t TRecordList::ChunkOf(std::size_t position) const {
  assert(position < size_);
  // The last chunk whose first position is not past `position`.
  const auto after = std::upper_bound(starts_.begin(), starts_.end(), position);
  // For example, with starts {0, 1024, 1536} and position 1500, upper_bound lands on 1536, which
  // gives chunk 1.
  return static_cast<std::size_t>(after - starts_.begin()) - 1;
}

const RecordRef& TRecordList::operator[](std::size_t position) const {
  const std::size_t chunk = ChunkOf(position);
  return chunks_[chunk][position - starts_[chunk]];
}

void TRecordList::ShiftStarts(std::size_t after_chunk, std::ptrdiff_t by) {
  // Only the chunks after the changed one move; the changed chunk's own start stays the same
  // because the change happened inside it.
  for (std::size_t c = after_chunk + 1; c < starts_.size(); ++c) {
    starts_[c] = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(starts_[c]) + by);
  }
}

void TRecordList::push_back(const RecordRef& ref) {
  if (chunks_.empty() || chunks_.back().size() >= kChunkCapacity) {
    chunks_.emplace_back();
    starts_.push_back(size_);
    heads_.push_back(ref.RecordNo);
  }
  chunks_.back().push_back(ref);
  ++size_;
}

void TRecordList::insert(std::size_t position, const RecordRef& ref) {
  assert(position <= size_);
  if (position == size_) {
    push_back(ref);
    return;
  }
  const std::size_t chunk = ChunkOf(position);
  std::vector<RecordRef>& records = chunks_[chunk];
  records.insert(records.begin() + static_cast<std::ptrdiff_t>(position - starts_[chunk]), ref);
  // An insert at the chunk's offset 0 changes its first record, so the head is refreshed on every
  // insert.
  heads_[chunk] = records.front().RecordNo;
  ++size_;
  ShiftStarts(chunk, 1);
  if (records.size() > kChunkCapacity) {
    // A full chunk splits in halves, so that the next inserts near it move half as much.
    const std::size_t half = records.size() / 2;
    // For example, a chunk grown to 1025 records keeps 512, and the new chunk after it takes 513,
    // starting at the old start plus 512.
    std::vector<RecordRef> upper(records.begin() + static_cast<std::ptrdiff_t>(half),
                                 records.end());
    records.resize(half);
    chunks_.insert(chunks_.begin() + static_cast<std::ptrdiff_t>(chunk) + 1, std::move(upper));
    starts_.insert(starts_.begin() + static_cast<std::ptrdiff_t>(chunk) + 1,
                   starts_[chunk] + half);
    heads_.insert(heads_.begin() + static_cast<std::ptrdiff_t>(chunk) + 1,
                  chunks_[chunk + 1].front().RecordNo);
  }
}

void TRecordList::erase(std::size_t position) {
  const std::size_t chunk = ChunkOf(position);
  std::vector<RecordRef>& records = chunks_[chunk];
  records.erase(records.begin() + static_cast<std::ptrdiff_t>(position - starts_[chunk]));
  --size_;
  ShiftStarts(chunk, -1);
  // An emptied chunk is removed at once because ChunkOf and the iterators rely on no chunk being
  // empty.
  if (records.empty()) {
    chunks_.erase(chunks_.begin() + static_cast<std::ptrdiff_t>(chunk));
    starts_.erase(starts_.begin() + static_cast<std::ptrdiff_t>(chunk));
    heads_.erase(heads_.begin() + static_cast<std::ptrdiff_t>(chunk));
  } else {
    heads_[chunk] = records.front().RecordNo;
  }
}

void TRecordList::clear() {
  chunks_.clear();
  starts_.clear();
  heads_.clear();
  size_ = 0;
}

int TRecordList::FindAscending(std::int32_t record_no) const {
  // The last chunk whose first record number is not above `record_no` (over the heads, so that
  // only that chunk's records are read), then inside it.
  const auto head = std::upper_bound(heads_.begin(), heads_.end(), record_no);
  // A record number below the first chunk's head cannot be in the list.
  if (head == heads_.begin()) {
    return -1;
  }
  const std::size_t c = static_cast<std::size_t>(head - heads_.begin()) - 1;
  const std::vector<RecordRef>& records = chunks_[c];
  const auto found =
      std::lower_bound(records.begin(), records.end(), record_no,
                       [](const RecordRef& ref, std::int32_t no) { return ref.RecordNo < no; });
  if (found == records.end() || found->RecordNo != record_no) {
    return -1;
  }
  return static_cast<int>(starts_[c] + static_cast<std::size_t>(found - records.begin()));
}

int TRecordList::Find(std::int32_t record_no) const {
  // A linear scan, used for lists whose order is not by record number, such as index lists.
  for (std::size_t c = 0; c < chunks_.size(); ++c) {
    const std::vector<RecordRef>& records = chunks_[c];
    for (std::size_t i = 0; i < records.size(); ++i) {
      if (records[i].RecordNo == record_no) {
        return static_cast<int>(starts_[c] + i);
      }
    }
  }
  return -1;
}

bool operator==(const TRecordList& a, const TRecordList& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

}  // namespace database::storage
