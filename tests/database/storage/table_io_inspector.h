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
  // Where a record with the key in `buffers` goes in the list of index `index`.
  int FindInsertPosition(const TFieldBuffers& buffers, int index) {
    return table_.lists_.FindInsertPosition(buffers, index);
  }
  // How many Open calls the reader has not yet matched with Close.
  int OpenCount() const { return table_.open_count_; }
  // The table's first auto-increment field, or -1.
  std::int32_t AutoIncFieldNo() const { return table_.auto_inc_field_; }

 private:
  TTableIO& table_;
};

}  // namespace database::storage
