#pragma once
// The tests' one look inside a table reader: the loaded state that the public interface keeps
// to itself (block offsets, record tab items, the header bytes, the lists' planning).

#include <cstdint>
#include <span>

#include "database/storage/table_io.h"

namespace database::storage {

class TTableIOInspector final {
 public:
  explicit TTableIOInspector(TTableIO& table) : table_(table) {}

  // Absolute offsets of the record tab's blocks, in chain order.
  const TIntegerAry& RecordTabBlocks() const { return table_.record_tab_blocks_; }
  // Absolute offsets of the index tab blocks of index `index`, in chain order.
  const TIntegerAry& IndexTabBlocks(int index) const {
    return table_.chains_.at(static_cast<std::size_t>(index)).Blocks();
  }
  const TRecordTabItems& RecordTabItems() const { return table_.record_tab_; }
  std::span<const std::uint8_t, kTableHeaderSize> HeaderBytes() const {
    return table_.header_bytes_;
  }
  TIndexLists& Lists() { return table_.lists_; }

 private:
  TTableIO& table_;
};

}  // namespace database::storage
