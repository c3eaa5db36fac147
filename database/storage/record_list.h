#pragma once
// The ordered lists of live records a table reader keeps: the physical list (every live record
// in ascending record number) and one list per index (the live records in the index's key
// order). A list is named by a TListId, made by PhysicalList() or IndexList(i), so that the
// numbering of the reader's list slots stays inside the reader.
//
// A list is a chunked array: records are kept in chunks of at most kChunkCapacity, with each
// chunk's first position, so that a record joins or leaves an index list by moving at most one
// chunk's records (an append into a sorted list of 100,000 records would otherwise move half of
// them), while a cursor still reaches any position in logarithmic time, and walks the list in
// order at the cost of an array's walk.
//
// Thread rules: one thread at a time (its table reader's, or its cursor's for a cursor's copy);
// no lock of its own.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <span>
#include <vector>

namespace database::storage {

// A record of a list: where its image lies and its record number (given in append order from
// 0, never reused). A cursor's bookmark is the record number.
struct RecordRef {
  std::int32_t DataOffset = 0;  // absolute file offset of the record image
  std::int32_t RecordNo = 0;
  bool operator==(const RecordRef&) const = default;
};

// Invariants: no chunk is empty; starts_[c] is the position of chunk c's first record, so
// starts_[0] == 0 and starts_ ascends; heads_[c] is the record number of chunk c's first record;
// size_ is the sum of the chunks' sizes.
class TRecordList final {
 public:
  // Records per chunk at most: 8 KiB of records, moved at most once per insert or erase.
  static constexpr std::size_t kChunkCapacity = 1024;

  // Walks the list in order; random access recomputes the chunk from the position.
  class const_iterator {
   public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = RecordRef;
    using difference_type = std::ptrdiff_t;
    using pointer = const RecordRef*;
    using reference = const RecordRef&;

    const_iterator() = default;
    reference operator*() const { return list_->chunks_[chunk_][offset_]; }
    pointer operator->() const { return &**this; }
    reference operator[](difference_type n) const { return *(*this + n); }
    const_iterator& operator++() {
      ++position_;
      if (++offset_ == list_->chunks_[chunk_].size()) {
        ++chunk_;
        offset_ = 0;
      }
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator old = *this;
      ++*this;
      return old;
    }
    const_iterator& operator--() { return *this = const_iterator(*list_, position_ - 1); }
    const_iterator operator--(int) {
      const_iterator old = *this;
      --*this;
      return old;
    }
    const_iterator& operator+=(difference_type n) {
      return *this = const_iterator(*list_, static_cast<std::size_t>(
                                                static_cast<difference_type>(position_) + n));
    }
    const_iterator& operator-=(difference_type n) { return *this += -n; }
    friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
    friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
    friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
    friend difference_type operator-(const const_iterator& a, const const_iterator& b) {
      return static_cast<difference_type>(a.position_) - static_cast<difference_type>(b.position_);
    }
    friend bool operator==(const const_iterator& a, const const_iterator& b) {
      return a.position_ == b.position_;
    }
    friend auto operator<=>(const const_iterator& a, const const_iterator& b) {
      return a.position_ <=> b.position_;
    }

   private:
    friend class TRecordList;
    const_iterator(const TRecordList& list, std::size_t position);

    const TRecordList* list_ = nullptr;
    std::size_t position_ = 0;  // in the list
    std::size_t chunk_ = 0;     // the chunk holding it (chunks_.size() at the end)
    std::size_t offset_ = 0;    // in that chunk
  };
  using iterator = const_iterator;
  using value_type = RecordRef;
  using size_type = std::size_t;

  TRecordList() = default;
  TRecordList(std::initializer_list<RecordRef> refs) : TRecordList(refs.begin(), refs.end()) {}
  template <class TIterator>
  TRecordList(TIterator first, TIterator last) {
    for (; first != last; ++first) {
      push_back(*first);
    }
  }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // Precondition: position < size().
  const RecordRef& operator[](std::size_t position) const;
  const RecordRef& front() const { return chunks_.front().front(); }
  const RecordRef& back() const { return chunks_.back().back(); }
  const_iterator begin() const { return const_iterator(*this, 0); }
  const_iterator end() const { return const_iterator(*this, size_); }

  void push_back(const RecordRef& ref);
  // Puts `ref` at `position` (<= size()); the records from there on move up by one.
  void insert(std::size_t position, const RecordRef& ref);
  // Removes the record at `position` (< size()).
  void erase(std::size_t position);
  void clear();

  // The position of record `record_no` in a list held in ascending record number (the physical
  // list), or -1.
  int FindAscending(std::int32_t record_no) const;
  // The first position holding record `record_no`, or -1.
  int Find(std::int32_t record_no) const;

  // The chunks, for a search that finds its chunk over the small arrays of chunk starts and
  // heads before it reads any chunk's records. A chunk's number and contents last until the
  // next change of the list.
  std::size_t ChunkCount() const { return chunks_.size(); }
  // The chunk holding `position` (< size()).
  std::size_t ChunkOf(std::size_t position) const;
  // Precondition for these three: chunk < ChunkCount().
  std::span<const RecordRef> Chunk(std::size_t chunk) const { return chunks_[chunk]; }
  // The position of the chunk's first record.
  std::size_t ChunkStart(std::size_t chunk) const { return starts_[chunk]; }
  // The record number of the chunk's first record.
  std::int32_t ChunkHead(std::size_t chunk) const { return heads_[chunk]; }

  friend bool operator==(const TRecordList& a, const TRecordList& b);

 private:
  void ShiftStarts(std::size_t after_chunk, std::ptrdiff_t by);

  std::vector<std::vector<RecordRef>> chunks_;
  std::vector<std::size_t> starts_;  // starts_[c]: position of chunk c's first record
  std::vector<std::int32_t> heads_;  // heads_[c]: record number of chunk c's first record
  std::size_t size_ = 0;
};

// Names one list of a table reader: the physical list, or the list of index i (i >= 0).
class TListId final {
 public:
  friend constexpr TListId PhysicalList();
  friend constexpr TListId IndexList(int index);

  constexpr bool IsPhysical() const { return index_ < 0; }
  // The index whose list this is; -1 for the physical list.
  constexpr int Index() const { return index_; }
  // The list's slot in a reader's list table: 0 the physical list, i + 1 the list of index i.
  constexpr std::size_t Slot() const { return static_cast<std::size_t>(index_ + 1); }
  constexpr bool operator==(const TListId&) const = default;

 private:
  explicit constexpr TListId(int index) : index_(index) {}
  int index_;
};

constexpr TListId PhysicalList() {
  return TListId(-1);
}

// Precondition: index >= 0.
constexpr TListId IndexList(int index) {
  return TListId(index);
}

}  // namespace database::storage
