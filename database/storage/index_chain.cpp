/*
 * Reads an index tab into memory, walks its chain into a list of live records, and rewrites single
 * chain nodes in the file. Load fills blocks_ with each block's file offset, and NodeFilePosition
 * finds any record's node through it, so a record's block must have been loaded or added before
 * its node is read or written.
 */
#include "database/storage/index_chain.h"

#include <algorithm>
#include <array>

#include "database/storage/block_chain.h"
#include "database/storage/database_error.h"
#include "database/storage/db_file_io.h"

namespace database::storage {

void TIndexChain::Load(std::int32_t first_block, std::int32_t record_total,
                       std::vector<TIndexTabItem>& nodes) {
  const std::size_t total = static_cast<std::size_t>(record_total);
  const std::string what = "index '" + index_name_ + "': index tab block";
  const std::size_t block_count = BlocksForItems(total);
  // The size is checked against the file before anything is allocated, so a damaged record total
  // cannot make the assigns below reserve more than the file could hold.
  if (static_cast<std::int64_t>(block_count) * static_cast<std::int64_t>(kIndexTabBlockSize) >
      file_io_->FileSize()) {
    RaiseDamaged(what + "s beyond the file");
  }
  blocks_.assign(block_count, 0);
  nodes.assign(total, TIndexTabItem{});
  // Offset 0 is how a table without records says it has no index tab.
  const TBlockChainEnd end = WalkBlockChain(
      *file_io_, first_block, total, kIndexTabItemSize, {.lowest_offset = 1},
      [&](std::size_t block_no, std::int64_t position, std::span<const std::uint8_t> data) {
        blocks_[block_no] = static_cast<std::int32_t>(position);
        const std::size_t first = block_no * kItemsPerBlock;
        // Item j of block b is the node of record b * kItemsPerBlock + j; the items follow the
        // block's link, and the loop stops at the end of the data the walk hands over.
        for (std::size_t j = 0; kBlockLinkSize + j * kIndexTabItemSize < data.size(); ++j) {
          nodes[first + j] =
              DecodeIndexTabItem(data.subspan(kBlockLinkSize + j * kIndexTabItemSize));
        }
      });
  if (end.fault != TBlockChainFault::None) {
    RaiseDamaged(what + " at " + std::to_string(end.position) + " outside the file");
  }
}

TRecordList TIndexChain::Walk(std::int32_t chain_head, const std::vector<TIndexTabItem>& nodes,
                              const std::vector<TRecordTabItem>& record_tab) {
  TRecordList list;
  const std::int32_t total = static_cast<std::int32_t>(nodes.size());
  std::vector<bool> visited(nodes.size(), false);
  std::int32_t record_no = chain_head;
  for (std::int32_t steps = 0; record_no != kChainEnd && steps < total; ++steps) {
    if (record_no < 0 || record_no >= total || visited[static_cast<std::size_t>(record_no)]) {
      break;
    }
    visited[static_cast<std::size_t>(record_no)] = true;
    const TRecordTabItem& item = record_tab[static_cast<std::size_t>(record_no)];
    // Deleted records stay out of the list, but their nodes are still followed, so the chain keeps
    // running through them.
    if (item.delete_flag == kRecordLive) {
      list.push_back(RecordRef{item.data_offset, record_no});
    }
    record_no = nodes[static_cast<std::size_t>(record_no)].next_record_no;
  }
  return list;
}

std::int64_t TIndexChain::NodeFilePosition(std::int32_t record_no) const {
  // Record k's node lies in block k / kItemsPerBlock of blocks_.
  const std::size_t block = static_cast<std::size_t>(record_no) / kItemsPerBlock;
  if (record_no < 0 || block >= blocks_.size()) {
    RaiseDamaged("record " + std::to_string(record_no) + " outside the index tab of '" +
                 index_name_ + "'");
  }
  return IndexTabItemPosition(blocks_[block], record_no);
}

TIndexTabItem TIndexChain::ReadNode(std::int32_t record_no) {
  std::array<std::uint8_t, kIndexTabItemSize> bytes{};
  file_io_->ReadAt(NodeFilePosition(record_no), bytes);
  return DecodeIndexTabItem(bytes);
}

void TIndexChain::WriteNode(const TIndexTabItem& node) {
  std::array<std::uint8_t, kIndexTabItemSize> bytes{};
  EncodeIndexTabItem(node, bytes);
  file_io_->WriteAt(NodeFilePosition(node.record_no), bytes);
}

std::int32_t TIndexChain::Unlink(std::int32_t record_no, std::int32_t predecessor) {
  const std::int32_t successor = ReadNode(record_no).next_record_no;
  // When the record heads the chain no node names it, so nothing is written and the returned
  // successor becomes the head; the record's own node is left as it was.
  if (predecessor != kChainEnd) {
    WriteNode(TIndexTabItem{predecessor, successor});
  }
  return successor;
}

void TIndexChain::LinkAfter(std::int32_t predecessor, std::int32_t record_no) {
  const std::int32_t successor = ReadNode(predecessor).next_record_no;
  WriteNode(TIndexTabItem{record_no, successor});
  WriteNode(TIndexTabItem{predecessor, record_no});
}

}  // namespace database::storage
