/*
 * Keeps a table's record lists in memory, the physical list first and then one list per index in
 * key order, and changes them in two steps: the Plan methods compute positions and predecessor
 * record numbers from the unchanged lists, and Insert, Move and Remove apply a plan. found_ and
 * mapped_ hold recent record-to-position results as guesses checked before use, and chunk_keys_
 * holds one entry per chunk of each index list, kept in step by InsertAt and EraseAt.
 */
#include "database/storage/index_lists.h"

#include <algorithm>

#include "database/storage/database_error.h"
#include "database/storage/key_text.h"
#include "platform/scope_guard.h"

namespace database::storage {

void TIndexLists::Assign(TRecordList physical, std::vector<TRecordList> index_lists) {
  Clear();
  chunk_keys_.resize(index_lists.size());
  // found_ has one guess per list slot, the physical list included, while chunk_keys_ has entries
  // for the index lists only.
  found_.resize(index_lists.size() + 1);
  lists_.reserve(index_lists.size() + 1);
  lists_.push_back(std::move(physical));
  for (TRecordList& list : index_lists) {
    lists_.push_back(std::move(list));
  }
}

void TIndexLists::Clear() {
  lists_.clear();
  chunk_keys_.clear();
  mapped_ = TPlace{};
  found_.clear();
}

const TRecordList& TIndexLists::List(TListId list) const {
  if (list.Slot() >= lists_.size()) {
    RaiseDatabaseError(TDbMessage::GeneralError);
  }
  return lists_[list.Slot()];
}

TRecordList& TIndexLists::MutableList(TListId list) {
  return const_cast<TRecordList&>(List(list));
}

void TIndexLists::InsertAt(TListId id, std::size_t position, const RecordRef& ref) {
  TRecordList& list = MutableList(id);
  const auto index = static_cast<std::size_t>(id.Index());
  // The physical list, and index lists without chunk entries, need no chunk bookkeeping.
  if (id.IsPhysical() || index >= chunk_keys_.size()) {
    list.insert(position, ref);
    return;
  }
  const std::size_t chunks = list.ChunkCount();
  // The chunk the record goes into (none in an empty list): a chunk the insert makes follows
  // it (a split, or a new last chunk).
  const std::size_t chunk = position < list.size() ? list.ChunkOf(position)
                            : chunks > 0            ? chunks - 1
                                                    : 0;
  // Inserting at a chunk's first position makes the new record that chunk's head, so the chunk's
  // entry is forgotten; appending past the end changes no head.
  const bool new_head = position < list.size() && position == list.ChunkStart(chunk);
  list.insert(position, ref);
  if (new_head) {
    chunk_keys_[index].Forget(chunk);
  }
  // A grown chunk count means the insert split a chunk or began one, and the new chunk follows the
  // one the record went into (chunk 0 for an empty list): two chunks, a split of chunk 1 gives
  // three and a new entry at 2.
  if (list.ChunkCount() > chunks) {
    chunk_keys_[index].InsertChunk(chunks == 0 ? 0 : chunk + 1);
  }
}

void TIndexLists::EraseAt(TListId id, std::size_t position) {
  TRecordList& list = MutableList(id);
  const auto index = static_cast<std::size_t>(id.Index());
  if (id.IsPhysical() || index >= chunk_keys_.size()) {
    list.erase(position);
    return;
  }
  const std::size_t chunks = list.ChunkCount();
  const std::size_t chunk = list.ChunkOf(position);
  const bool head = position == list.ChunkStart(chunk);
  list.erase(position);
  // A chunk the erase emptied loses its entry; otherwise erasing a chunk's first record gives it a
  // new head, so its entry is forgotten.
  if (list.ChunkCount() < chunks) {
    chunk_keys_[index].EraseChunk(chunk);
  } else if (head) {
    chunk_keys_[index].Forget(chunk);
  }
}

void TIndexLists::ForgetHeadAt(TListId id, std::size_t position) {
  const TRecordList& list = List(id);
  const auto index = static_cast<std::size_t>(id.Index());
  if (id.IsPhysical() || index >= chunk_keys_.size() || position >= list.size()) {
    return;
  }
  const std::size_t chunk = list.ChunkOf(position);
  // Called when a record keeps its place but its key changes: if it heads a chunk, that chunk's
  // entry no longer matches.
  if (position == list.ChunkStart(chunk)) {
    chunk_keys_[index].Forget(chunk);
  }
}

int TIndexLists::FindInsertPosition(const TFieldBuffers& buffers, int index) {
  return SearchIndex(buffers, List(IndexList(index)), index, TKeySearch{}).InsertionPoint();
}

bool TIndexLists::IsUnique(std::size_t index) const {
  const TIndexOptions options = index_defs_[index].Options();
  return options.Contains(tiPrimary) || options.Contains(tiUnique);
}

void TIndexLists::CheckUniqueForAppend(const TFieldBuffers& buffers) {
  for (std::size_t i = 0; i < index_defs_.Count(); ++i) {
    const int index = static_cast<int>(i);
    // The new record is in no list yet, so any equal key found in a unique index belongs to
    // another record.
    if (IsUnique(i) && SearchIndex(buffers, List(IndexList(index)), index, TKeySearch{}).Found()) {
      RaiseDatabaseError(TDbMessage::InvalidUniqueFieldValue, KeyText(buffers, index_defs_[i]));
    }
  }
}

void TIndexLists::CheckUniqueForModify(const TFieldBuffers& buffers, int physical_position) {
  for (std::size_t i = 0; i < index_defs_.Count(); ++i) {
    if (!IsUnique(i)) {
      continue;
    }
    const int index = static_cast<int>(i);
    const int position = MapPosition(PhysicalList(), physical_position, IndexList(index));
    // A key strictly between both neighbours of the record's own place cannot equal any other key
    // in a list kept in key order, so the search is skipped.
    if (position >= 0 && KeyFitsAt(buffers, index, static_cast<std::size_t>(position))) {
      continue;
    }
    const TSearchResult found = SearchIndex(buffers, List(IndexList(index)), index, TKeySearch{});
    // The key found may be the record's own.
    if (found.Found() &&
        MapPosition(IndexList(index), found.position, PhysicalList()) != physical_position) {
      RaiseDatabaseError(TDbMessage::InvalidUniqueFieldValue, KeyText(buffers, index_defs_[i]));
    }
  }
}

int TIndexLists::MapPosition(TListId from, int position, TListId to) {
  const TRecordList& from_list = List(from);
  // -1 stands for a position outside the source list, which the plans read as "not in this list".
  if (position < 0 || static_cast<std::size_t>(position) >= from_list.size()) {
    return -1;
  }
  if (from == to) {
    return position;
  }
  const std::int32_t record_no = from_list[static_cast<std::size_t>(position)].RecordNo;
  if (to.IsPhysical()) {
    return PhysicalPositionOfRecord(record_no);
  }
  // A list in physical order (an index on an auto-increment key, say) holds the record at the
  // same position.
  return IndexPositionOfRecord(to.Index(), record_no,
                               TPlace{record_no, static_cast<std::size_t>(position)});
}

int TIndexLists::IndexPositionOfRecord(int index, std::int32_t record_no, TPlace hint) {
  const TRecordList& list = List(IndexList(index));
  TPlace& found = found_[IndexList(index).Slot()];
  // Guesses are tried in order: this list's last result, the place PhysicalPosition last mapped,
  // then the caller's hint; each counts only if the list really holds the record there, so a stale
  // guess costs one comparison.
  for (const TPlace& guess : {found, mapped_, hint}) {
    if (guess.record_no == record_no && guess.position < list.size() &&
        list[guess.position].RecordNo == record_no) {
      found = guess;
      return static_cast<int>(guess.position);
    }
  }
  const int position = SearchPositionOfRecord(list, index, record_no);
  if (position >= 0) {
    found = TPlace{record_no, static_cast<std::size_t>(position)};
  }
  return position;
}

int TIndexLists::SearchPositionOfRecord(const TRecordList& list, int index,
                                        std::int32_t record_no) {
  // The list is in key order, so the record's own stored key leads to the first of its run of
  // equal keys in log2(n) comparisons, and the run is walked for the record number.
  const TPreparedKey key = PrepareStoredKey(index, record_no);
  const TSearchResult found = Search(key, list, TKeyBound::First);
  if (found.Found()) {
    for (auto at = static_cast<std::size_t>(found.position); at < list.size(); ++at) {
      const std::int32_t here = list[at].RecordNo;
      if (here == record_no) {
        return static_cast<int>(at);
      }
      if (CompareKey(key, here) != 0) {
        break;
      }
    }
  }
  // A list out of key order (a chain an older build wrote, which the check names) can hide the
  // record from the search; the scan still finds it.
  return list.Find(record_no);
}

TRecordList TIndexLists::KeyOrder(int index) {
  const TRecordList& physical = List(PhysicalList());
  const std::vector<RecordRef> refs(physical.begin(), physical.end());
  std::vector<TPreparedKey> keys;
  keys.reserve(refs.size());
  for (const RecordRef& ref : refs) {
    keys.push_back(PrepareStoredKey(index, ref.RecordNo));
  }
  // Indexes are sorted rather than the refs, so each prepared key stays paired with its ref; the
  // comparator sets a's prepared key against b's stored key, and the stable sort keeps equal keys
  // in physical-list order.
  std::vector<std::size_t> order(refs.size());
  for (std::size_t k = 0; k < order.size(); ++k) {
    order[k] = k;
  }
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return CompareKey(keys[a], refs[b].RecordNo) < 0;
  });
  TRecordList sorted;
  for (const std::size_t k : order) {
    sorted.push_back(refs[k]);
  }
  return sorted;
}

int TIndexLists::PhysicalPosition(const TRecordList& list, int position) const {
  if (position < 0 || static_cast<std::size_t>(position) >= list.size()) {
    return -1;
  }
  const std::int32_t record_no = list[static_cast<std::size_t>(position)].RecordNo;
  // A modify or delete of that record usually follows, which maps it back to this position.
  mapped_ = TPlace{record_no, static_cast<std::size_t>(position)};
  return PhysicalPositionOfRecord(record_no);
}

bool TIndexLists::KeyFitsAt(const TFieldBuffers& buffers, int index, std::size_t position) {
  const TRecordList& list = List(IndexList(index));
  const TPreparedKey key = PrepareKey(buffers, index, TKeySearch{}.match, TKeySearch{}.field_count);
  // Both comparisons are strict, so an equal neighbour makes the key not fit and sends callers to
  // a full search; a missing neighbour at either end counts as fitting.
  return (position == 0 || CompareKey(key, list[position - 1].RecordNo) > 0) &&
         (position + 1 >= list.size() || CompareKey(key, list[position + 1].RecordNo) < 0);
}

int TIndexLists::PhysicalPositionOfRecord(std::int32_t record_no) const {
  return List(PhysicalList()).FindAscending(record_no);
}

std::vector<TIndexLists::TInsert> TIndexLists::PlanInserts(const TFieldBuffers& buffers) {
  std::vector<TInsert> plan(index_defs_.Count());
  for (std::size_t i = 0; i < plan.size(); ++i) {
    const int index = static_cast<int>(i);
    TInsert& insert = plan[i];
    insert.position = FindInsertPosition(buffers, index);
    // At position 0 nothing precedes the record, so predecessor is left unset.
    if (insert.position > 0) {
      insert.predecessor =
          List(IndexList(index))[static_cast<std::size_t>(insert.position) - 1].RecordNo;
    }
  }
  return plan;
}

void TIndexLists::Insert(const std::vector<TInsert>& plan, const RecordRef& ref,
                         const TInsertNotification& notify) {
  // The physical list takes the new record at its end and is notified after the append with -1 as
  // its position, while each index list is notified before it changes.
  MutableList(PhysicalList()).push_back(ref);
  if (notify) {
    notify(PhysicalList(), -1, ref);
  }
  for (std::size_t i = 0; i < plan.size(); ++i) {
    const TListId list = IndexList(static_cast<int>(i));
    if (notify) {
      notify(list, plan[i].position, ref);
    }
    InsertAt(list, static_cast<std::size_t>(plan[i].position), ref);
  }
}

std::vector<TIndexLists::TMove> TIndexLists::PlanMoves(const TFieldBuffers& buffers,
                                                       int physical_position) {
  std::vector<TMove> plan(index_defs_.Count());
  for (std::size_t i = 0; i < plan.size(); ++i) {
    // All old positions are mapped first, while every list still holds the record; -1 marks a
    // record missing from that index's list.
    plan[i].old_position =
        MapPosition(PhysicalList(), physical_position, IndexList(static_cast<int>(i)));
  }
  for (std::size_t i = 0; i < plan.size(); ++i) {
    const int index = static_cast<int>(i);
    TMove& move = plan[i];
    const int old_position = move.old_position;
    if (old_position < 0) {
      continue;  // not in this index's list (a damaged chain left it out)
    }
    const TListId list_id = IndexList(index);
    const TRecordList& list = List(list_id);
    const auto at = static_cast<std::size_t>(old_position);
    // A key that still fits keeps the record where it is, with the same predecessor (-1 at the
    // head); only the chunk entry it may head is dropped.
    if (KeyFitsAt(buffers, index, at)) {
      ForgetHeadAt(list_id, at);
      move.insert_at = old_position;
      move.new_position = old_position;
      move.old_predecessor = old_position > 0 ? list[at - 1].RecordNo : -1;
      move.new_predecessor = move.old_predecessor;
      continue;
    }
    // The record leaves the list while its new place is searched, and is put back whatever the
    // search does: the lists change only once every write went through.
    const RecordRef ref = list[at];
    EraseAt(list_id, at);
    int insert_at = 0;
    {
      const platform::TScopeGuard put_back([this, list_id, &ref, at] { InsertAt(list_id, at, ref); });
      // Searching without the record keeps its own old key from deciding its new place.
      insert_at = FindInsertPosition(buffers, index);
    }
    move.insert_at = insert_at;
    // insert_at counts in the list without the record, new_position in the list that still holds
    // it: in [A,B,R,C,D] with R at 2, a key after D gives insert_at 4, new_position 5 and
    // predecessor D.
    move.new_position = insert_at <= old_position ? insert_at : insert_at + 1;
    // The guard has put the record back at its old position, so these reads see the unchanged
    // list.
    if (move.old_position > 0) {
      move.old_predecessor = list[static_cast<std::size_t>(move.old_position) - 1].RecordNo;
    }
    if (move.new_position > 0) {
      move.new_predecessor = list[static_cast<std::size_t>(move.new_position) - 1].RecordNo;
    }
  }
  return plan;
}

void TIndexLists::Move(const std::vector<TMove>& plan, const TMoveNotification& notify) {
  for (std::size_t i = 0; i < plan.size(); ++i) {
    const TMove& move = plan[i];
    if (!move.Moves()) {
      continue;
    }
    const TListId list_id = IndexList(static_cast<int>(i));
    if (notify) {
      notify(list_id, move.old_position, move.new_position);
    }
    // The record is erased before it is inserted, which is why insert_at, counted without it, is
    // the position used here.
    const RecordRef ref = List(list_id)[static_cast<std::size_t>(move.old_position)];
    EraseAt(list_id, static_cast<std::size_t>(move.old_position));
    InsertAt(list_id, static_cast<std::size_t>(move.insert_at), ref);
  }
}

std::vector<int> TIndexLists::PlanRemove(int physical_position) {
  std::vector<int> positions;
  // Positions are planned while the physical list still holds the record, since mapping reads its
  // record number from there.
  for (std::size_t i = 0; i < index_defs_.Count(); ++i) {
    positions.push_back(
        MapPosition(PhysicalList(), physical_position, IndexList(static_cast<int>(i))));
  }
  return positions;
}

void TIndexLists::Remove(int physical_position, const std::vector<int>& index_positions) {
  for (std::size_t i = 0; i < index_positions.size(); ++i) {
    // Erasing from one list does not shift another's positions, so each planned position stays
    // valid; the physical entry goes last.
    if (index_positions[i] >= 0) {
      EraseAt(IndexList(static_cast<int>(i)), static_cast<std::size_t>(index_positions[i]));
    }
  }
  MutableList(PhysicalList()).erase(static_cast<std::size_t>(physical_position));
}

}  // namespace database::storage
