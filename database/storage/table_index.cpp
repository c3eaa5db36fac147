// The table reader's index chains: the stored keys its lists compare against, and the carrying
// of an append or a modify into the chains on disk once its lists' plan is made (the lists
// themselves are TIndexLists', the nodes are written through TIndexChain).

#include <vector>

#include "database/storage/db_file_io.h"
#include "database/storage/table_io.h"

namespace database::storage {

// Sets up the key cache only when the file is held exclusively or lives in memory. In any other
// case the cache stays cleared, so every stored key comes from the file.
void TTableIO::SetUpKeyCache() {
  key_cache_.Clear();
  if (file_io_.Exclusive() || file_io_.MediumType() == mtMemory) {
    key_cache_.SetUp(field_defs_, index_defs_);
  }
}

// A negative record number or an uncached field is read straight into `scratch`, and the returned
// span is only as good as `scratch`'s contents. On a cache miss, the bytes are read into
// `scratch`, stored, and the cache's own copy is returned. Find is also given the header's record
// total.
std::span<const std::uint8_t> TTableIO::StoredKeyField(std::int32_t record_no, int field_no,
                                                       crypto::TMemoryStream& scratch) {
  if (record_no < 0 || !key_cache_.Caches(field_no)) {
    ReadKeyField(scratch, record_no, field_no);
    return scratch.Bytes();
  }
  const std::span<const std::uint8_t> cached =
      key_cache_.Find(record_no, field_no, header_.record_total);
  if (!cached.empty()) {
    return cached;
  }
  ReadKeyField(scratch, record_no, field_no);
  return key_cache_.Store(record_no, field_no, scratch.Bytes());
}

// Records within the loaded record tab take their image offset from memory. Any other record, such
// as one appended by another process since the load, has its record tab item read from the file.
void TTableIO::ReadKeyField(crypto::TMemoryStream& target, std::int32_t record_no,
                            int field_no) {
  if (record_no >= 0 && static_cast<std::size_t>(record_no) < record_tab_.size()) {
    ReadFieldAt(target, record_tab_[static_cast<std::size_t>(record_no)].data_offset, field_no);
  } else {
    ReadFieldOfRecord(target, record_no, field_no);
  }
}

// Assumes the lists' plan has one place per index, in header order. Record 0 is the only record,
// so its node ends the chain. At position 0 the record becomes the head and points at the current
// head. Otherwise it inherits its predecessor's successor: with predecessor 4 whose next is 9, new
// record 12 gets {12, 9}.
std::vector<TTableIO::TIndexInsert> TTableIO::PlanIndexInserts(const TFieldBuffers& buffers,
                                                               std::int32_t record_no) {
  const std::vector<TIndexLists::TInsert> places = lists_.PlanInserts(buffers);
  std::vector<TIndexInsert> plan(places.size());
  for (std::size_t i = 0; i < plan.size(); ++i) {
    TIndexInsert& insert = plan[i];
    insert.place = places[i];
    if (record_no == 0) {
      // The only record: the chain head already holds 0.
      insert.item = TIndexTabItem{0, kChainEnd};
    } else if (insert.place.position == 0) {
      insert.item = TIndexTabItem{record_no, header_.indexes[i].chain_head};
    } else {
      insert.item = TIndexTabItem{record_no,
                                  chains_[i].ReadNode(insert.place.predecessor).next_record_no};
    }
  }
  return plan;
}

// Only rewrites each predecessor's node to point at the record, e.g. {4, 12}. Record 0 and new
// chain heads are skipped, because their link lives in the header, not in a predecessor node.
void TTableIO::LinkIndexInserts(const std::vector<TIndexInsert>& plan, std::int32_t record_no) {
  for (std::size_t i = 0; i < plan.size(); ++i) {
    if (record_no > 0 && plan[i].place.predecessor != kChainEnd) {
      chains_[i].WriteNode(TIndexTabItem{plan[i].place.predecessor, record_no});
    }
  }
}

// The lists take only the places; the chain nodes in the plan are for the disk side.
void TTableIO::InsertIntoIndexes(const std::vector<TIndexInsert>& plan, const RecordRef& ref,
                                 const TInsertNotification& notify) {
  std::vector<TIndexLists::TInsert> places;
  places.reserve(plan.size());
  for (const TIndexInsert& insert : plan) {
    places.push_back(insert.place);
  }
  lists_.Insert(places, ref, notify);
}

// When the record was a chain head, its successor becomes the head and the whole header is written
// at once, once per such index.
void TTableIO::UnlinkIndexMoves(const std::vector<TIndexLists::TMove>& plan,
                                std::int32_t record_no) {
  for (std::size_t i = 0; i < plan.size(); ++i) {
    const TIndexLists::TMove& move = plan[i];
    if (!move.Moves()) {
      continue;
    }
    const std::int32_t successor = chains_[i].Unlink(record_no, move.old_predecessor);
    if (move.old_predecessor == kChainEnd) {
      header_.indexes[i].chain_head = successor;
      WriteWholeHeader();
    }
  }
}

// As a new head, the record's node is first pointed at the old head, and only then does the header
// name it as head. A reader of the file therefore never finds a head whose node is not yet
// written.
void TTableIO::LinkIndexMoves(const std::vector<TIndexLists::TMove>& plan,
                              std::int32_t record_no) {
  for (std::size_t i = 0; i < plan.size(); ++i) {
    const TIndexLists::TMove& move = plan[i];
    if (!move.Moves()) {
      continue;
    }
    if (move.new_predecessor == kChainEnd) {
      TIndexEntry& entry = header_.indexes[i];
      chains_[i].WriteNode(TIndexTabItem{record_no, entry.chain_head});
      entry.chain_head = record_no;
      WriteWholeHeader();
    } else {
      chains_[i].LinkAfter(move.new_predecessor, record_no);
    }
  }
}

}  // namespace database::storage
