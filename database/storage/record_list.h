#pragma once
// The ordered lists of live records a table reader keeps: the physical list (every live record
// in ascending record number) and one list per index (the live records in the index's key
// order). A list is named by a TListId, made by PhysicalList() or IndexList(i), so that the
// numbering of the reader's list slots stays inside the reader.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <vector>

namespace database::storage {

// A record of a list: where its image lies and its record number (given in append order from
// 0, never reused). A cursor's bookmark is the record number.
struct RecordRef {
  std::int32_t DataOffset = 0;  // absolute file offset of the record image
  std::int32_t RecordNo = 0;
  bool operator==(const RecordRef&) const = default;
};

// A list of records addressed by position.
class TRecordList final {
 public:
  using const_iterator = std::vector<RecordRef>::const_iterator;
  using iterator = const_iterator;
  using value_type = RecordRef;
  using size_type = std::size_t;

  TRecordList() = default;
  TRecordList(std::initializer_list<RecordRef> refs) : items_(refs) {}
  template <class TIterator>
  TRecordList(TIterator first, TIterator last) : items_(first, last) {}

  std::size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  // Precondition: position < size().
  const RecordRef& operator[](std::size_t position) const { return items_[position]; }
  const RecordRef& front() const { return items_.front(); }
  const RecordRef& back() const { return items_.back(); }
  const_iterator begin() const { return items_.begin(); }
  const_iterator end() const { return items_.end(); }

  void push_back(const RecordRef& ref) { items_.push_back(ref); }
  // Puts `ref` at `position` (<= size()); the records from there on move up by one.
  void insert(std::size_t position, const RecordRef& ref) {
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(position), ref);
  }
  // Removes the record at `position` (< size()).
  void erase(std::size_t position) {
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(position));
  }
  void clear() { items_.clear(); }

  // The position of record `record_no` in a list held in ascending record number (the physical
  // list), or -1.
  int FindAscending(std::int32_t record_no) const;
  // The first position holding record `record_no`, or -1.
  int Find(std::int32_t record_no) const;

  friend bool operator==(const TRecordList&, const TRecordList&) = default;

 private:
  std::vector<RecordRef> items_;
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
