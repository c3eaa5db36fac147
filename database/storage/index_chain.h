#pragma once
// One index's chain in the file: the index tab (blocks parallel to the record tab, one chain
// node per record number naming the next record in key order) and the relinking of nodes when
// a record joins the chain or moves in it. The table reader holds one per index and decides
// where records go; this class only reads and writes the nodes, in the order given.
//
// Thread rules: one thread at a time, inside a storage operation of its table reader.

#include <cstdint>
#include <string>
#include <vector>

#include "database/storage/index_chain_format.h"
#include "database/storage/record_list.h"
#include "database/storage/record_tab_format.h"

namespace database::storage {

class TDBFileIO;

// Invariant: Blocks() holds the absolute offsets of the index tab's blocks in chain order, as
// last loaded or extended. Points at the file reader, which must outlive it.
class TIndexChain final {
 public:
  TIndexChain(TDBFileIO& file_io, std::string index_name)
      : file_io_(&file_io), index_name_(std::move(index_name)) {}

  // Reads the index tab from `first_block` for `record_total` nodes into `nodes` (node k: record
  // k). Raises "Database file is damaged" for blocks outside the file.
  void Load(std::int32_t first_block, std::int32_t record_total, std::vector<TIndexTabItem>& nodes);
  // The live records in chain order from `chain_head`. The walk is bounded by the record total
  // and stops at a number outside the table or at a record it has visited, so a looping or
  // damaged chain yields a shorter list, without duplicates, instead of hanging.
  static TRecordList Walk(std::int32_t chain_head, const std::vector<TIndexTabItem>& nodes,
                          const std::vector<TRecordTabItem>& record_tab);

  const std::vector<std::int32_t>& Blocks() const { return blocks_; }
  void AddBlock(std::int32_t offset) { blocks_.push_back(offset); }

  // The node of `record_no`; raises "Database file is damaged" outside the index tab.
  TIndexTabItem ReadNode(std::int32_t record_no);
  void WriteNode(const TIndexTabItem& node);

  // Takes `record_no` out of the chain: `predecessor` (kChainEnd when the record heads the
  // chain) is relinked to the record's successor, which is returned (the new head when the
  // record headed the chain; the caller writes the head).
  std::int32_t Unlink(std::int32_t record_no, std::int32_t predecessor);
  // Puts `record_no` behind `predecessor`: the record's own node first, so that until the
  // predecessor names it the record is simply out of the chain and the chain never runs
  // through it into its old successors.
  void LinkAfter(std::int32_t predecessor, std::int32_t record_no);

 private:
  std::int64_t NodeFilePosition(std::int32_t record_no) const;

  TDBFileIO* file_io_;  // not owned; outlives the chain
  std::string index_name_;
  std::vector<std::int32_t> blocks_;
};

}  // namespace database::storage
