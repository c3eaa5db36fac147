#pragma once
// The ordered lists of live records a table reader keeps: the physical list (every live record
// in ascending record number) and one list per index (the live records in the index's key
// order). A list is named by a TListId, made by PhysicalList() or IndexList(i), so that the
// numbering of the reader's list slots stays inside the reader.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace database::storage {

// A record of a list: where its image lies and its record number (given in append order from
// 0, never reused). A cursor's bookmark is the record number.
struct RecordRef {
  std::int32_t DataOffset = 0;  // absolute file offset of the record image
  std::int32_t RecordNo = 0;
  bool operator==(const RecordRef&) const = default;
};

using TRecordList = std::vector<RecordRef>;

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
