// The index lists' side of the table reader: key comparison against stored records, binary
// searches, uniqueness, moving between lists, and planning where a record goes in every index
// when it is appended or modified (the chains themselves are written through TIndexChain).

#include <algorithm>
#include <vector>

#include "database/storage/database_error.h"
#include "database/storage/db_file_io.h"
#include "database/storage/key_compare.h"
#include "database/storage/key_text.h"
#include "database/storage/key_value.h"
#include "database/storage/table_io.h"
#include "platform/scope_guard.h"

namespace database::storage {

int TTableIO::CompareKeyField(std::span<const std::uint8_t> key,
                              std::span<const std::uint8_t> stored, bool partial,
                              bool case_insensitive, std::uint8_t field_type) {
  return storage::CompareKeyField(key, stored, partial, case_insensitive, field_type);
}

struct TTableIO::TSearchKey {
  struct TField {
    int field_no = 0;
    std::uint8_t type = 0;
    std::span<const std::uint8_t> bytes;  // the key value in the caller's buffers
    bool text = false;
    platform::TCollationText collation;  // of a text field: its text, scanned once
  };
  std::vector<TField> fields;  // the compared key fields, in index order
  bool partial = false;
  bool case_insensitive = false;
  bool descending = false;
};

TTableIO::TSearchKey TTableIO::PrepareSearchKey(const TFieldBuffers& buffers, int index,
                                                bool partial, int field_count) const {
  const TStoredIndexDef& def = index_defs_.Item(static_cast<std::size_t>(index));
  const std::size_t count =
      field_count > 0 ? std::min(def.Fields().size(), static_cast<std::size_t>(field_count))
                      : def.Fields().size();
  TSearchKey key;
  key.partial = partial;
  key.case_insensitive = def.Options().Contains(tiCaseInsensitive);
  key.descending = def.Options().Contains(tiDescending);
  key.fields.resize(count);
  for (std::size_t k = 0; k < count; ++k) {
    TSearchKey::TField& field = key.fields[k];
    field.field_no = def.Fields()[k];
    field.type = static_cast<std::size_t>(field.field_no) < buffers.Count()
                     ? buffers[static_cast<std::size_t>(field.field_no)].FieldType
                     : field_defs_[static_cast<std::size_t>(field.field_no)].FieldType();
    field.bytes = KeyBufferValue(buffers, field.field_no);
    field.text = ComparesAsText(field.type);
    if (field.text) {
      field.collation = platform::TCollationText(KeyValueText(field.bytes));
    }
  }
  return key;
}

int TTableIO::CompareKey(const TSearchKey& key, std::int32_t record_no) {
  crypto::TMemoryStream scratch;
  int result = 0;
  for (const TSearchKey::TField& field : key.fields) {
    const std::span<const std::uint8_t> stored = StoredKeyField(record_no, field.field_no, scratch);
    result = field.text ? CompareKeyText(field.collation, stored, key.partial, key.case_insensitive)
                        : storage::CompareKeyField(field.bytes, stored, key.partial,
                                                   key.case_insensitive, field.type);
    if (result != 0) {
      break;
    }
  }
  return key.descending ? -result : result;
}

int TTableIO::CompareKey(const TFieldBuffers& buffers, std::int32_t record_no, int index,
                         bool partial, int field_count) {
  return CompareKey(PrepareSearchKey(buffers, index, partial, field_count), record_no);
}

void TTableIO::SetUpKeyCache() {
  key_cache_.Clear();
  if (file_io_.Exclusive() || file_io_.MediumType() == mtMemory) {
    key_cache_.SetUp(field_defs_, index_defs_);
  }
}

std::span<const std::uint8_t> TTableIO::StoredKeyField(std::int32_t record_no, int field_no,
                                                       crypto::TMemoryStream& scratch) {
  if (record_no < 0 || !key_cache_.Caches(field_no)) {
    ReadFieldOfRecord(scratch, record_no, field_no);
    return scratch.Bytes();
  }
  const std::span<const std::uint8_t> cached =
      key_cache_.Find(record_no, field_no, header_.record_total);
  if (!cached.empty()) {
    return cached;
  }
  ReadFieldOfRecord(scratch, record_no, field_no);
  return key_cache_.Store(record_no, field_no, scratch.Bytes());
}

TSearchResult TTableIO::SearchIndex(const TFieldBuffers& buffers, const TRecordList& list,
                                    bool partial, int field_count, int index) {
  TSearchResult result;
  const TSearchKey key = PrepareSearchKey(buffers, index, partial, field_count);
  int lo = 0;
  int hi = static_cast<int>(list.size()) - 1;
  while (lo <= hi) {
    const int mid = (lo + hi) / 2;
    result.position = mid;
    const int order = CompareKey(key, list[static_cast<std::size_t>(mid)].RecordNo);
    if (order > 0) {
      result.state = 1;
      lo = mid + 1;
    } else if (order < 0) {
      result.state = -1;
      hi = mid - 1;
    } else {
      result.state = 0;
      break;
    }
  }
  return result;
}

TSearchResult TTableIO::SearchIndexBound(const TFieldBuffers& buffers, const TRecordList& list,
                                         bool partial, int field_count, bool first, int index) {
  TSearchResult result;
  const TSearchKey key = PrepareSearchKey(buffers, index, partial, field_count);
  int lo = 0;
  int hi = static_cast<int>(list.size()) - 1;
  while (lo <= hi) {
    const int mid = (lo + hi) / 2;
    const int order = CompareKey(key, list[static_cast<std::size_t>(mid)].RecordNo);
    if (result.state != 0) {
      result.position = mid;
    }
    if (order > 0) {
      lo = mid + 1;
      if (result.state != 0) {
        result.state = 1;
      }
    } else if (order < 0) {
      hi = mid - 1;
      if (result.state != 0) {
        result.state = -1;
      }
    } else {
      result.position = mid;
      result.state = 0;
      if (first) {
        hi = mid - 1;
      } else {
        lo = mid + 1;
      }
    }
  }
  return result;
}

int TTableIO::FindInsertPosition(const TFieldBuffers& buffers, int index) {
  const TSearchResult found = SearchIndex(buffers, List(IndexList(index)), false, 0, index);
  if (found.state == -2) {
    return 0;
  }
  return found.state == -1 ? found.position : found.position + 1;
}

void TTableIO::CheckUniqueForAppend(const TFieldBuffers& buffers) {
  for (std::size_t i = 0; i < index_defs_.Count(); ++i) {
    const TIndexOptions options = index_defs_[i].Options();
    if (!options.Contains(tiPrimary) && !options.Contains(tiUnique)) {
      continue;
    }
    const int index = static_cast<int>(i);
    if (SearchIndex(buffers, List(IndexList(index)), false, 0, index).state == 0) {
      RaiseDatabaseError(TDbMessage::InvalidUniqueFieldValue, KeyText(buffers, index_defs_[i]));
    }
  }
}

void TTableIO::CheckUniqueForModify(const TFieldBuffers& buffers, int physical_position) {
  for (std::size_t i = 0; i < index_defs_.Count(); ++i) {
    const TIndexOptions options = index_defs_[i].Options();
    if (!options.Contains(tiPrimary) && !options.Contains(tiUnique)) {
      continue;
    }
    const int index = static_cast<int>(i);
    const TSearchResult found = SearchIndex(buffers, List(IndexList(index)), false, 0, index);
    if (found.state == 0 &&
        MapPosition(IndexList(index), found.position, PhysicalList()) != physical_position) {
      RaiseDatabaseError(TDbMessage::InvalidUniqueFieldValue, KeyText(buffers, index_defs_[i]));
    }
  }
}

int TTableIO::MapPosition(TListId from, int position, TListId to) {
  const TRecordList& from_list = List(from);
  if (position < 0 || static_cast<std::size_t>(position) >= from_list.size()) {
    return -1;
  }
  if (from == to) {
    return position;
  }
  if (to.IsPhysical()) {
    return PhysicalPosition(from_list, position);
  }
  const std::int32_t record_no = from_list[static_cast<std::size_t>(position)].RecordNo;
  const TRecordList& to_list = List(to);
  for (std::size_t j = 0; j < to_list.size(); ++j) {
    if (to_list[j].RecordNo == record_no) {
      return static_cast<int>(j);
    }
  }
  return -1;
}

int TTableIO::PositionInList(int index, int position, const TRecordList& list) {
  const TRecordList& index_list = List(IndexList(index));
  if (position < 0 || static_cast<std::size_t>(position) >= index_list.size()) {
    return -1;
  }
  if (&list == &index_list) {
    return position;
  }
  const std::int32_t record_no = index_list[static_cast<std::size_t>(position)].RecordNo;
  for (std::size_t j = 0; j < list.size(); ++j) {
    if (list[j].RecordNo == record_no) {
      return static_cast<int>(j);
    }
  }
  return -1;
}

std::vector<TTableIO::TIndexInsert> TTableIO::PlanIndexInserts(const TFieldBuffers& buffers,
                                                               std::int32_t record_no) {
  std::vector<TIndexInsert> plan(index_defs_.Count());
  for (std::size_t i = 0; i < plan.size(); ++i) {
    const int index = static_cast<int>(i);
    TIndexInsert& insert = plan[i];
    insert.position = FindInsertPosition(buffers, index);
    if (record_no == 0) {
      // The only record: the chain head already holds 0.
      insert.item = TIndexTabItem{0, kChainEnd};
    } else if (insert.position == 0) {
      insert.item = TIndexTabItem{record_no, header_.indexes[i].chain_head};
    } else {
      insert.predecessor =
          List(IndexList(index))[static_cast<std::size_t>(insert.position) - 1].RecordNo;
      insert.item =
          TIndexTabItem{record_no, chains_[i].ReadNode(insert.predecessor).next_record_no};
    }
  }
  return plan;
}

void TTableIO::LinkIndexInserts(const std::vector<TIndexInsert>& plan, std::int32_t record_no) {
  for (std::size_t i = 0; i < plan.size(); ++i) {
    if (plan[i].predecessor != kChainEnd) {
      chains_[i].WriteNode(TIndexTabItem{plan[i].predecessor, record_no});
    }
  }
}

void TTableIO::InsertIntoIndexLists(const std::vector<TIndexInsert>& plan, const RecordRef& ref,
                                    const TInsertNotification& notify) {
  if (notify) {
    notify(PhysicalList(), -1, ref);
  }
  for (std::size_t i = 0; i < plan.size(); ++i) {
    const TListId list_id = IndexList(static_cast<int>(i));
    if (notify) {
      notify(list_id, plan[i].position, ref);
    }
    TRecordList& list = List(list_id);
    list.insert(list.begin() + plan[i].position, ref);
  }
}

std::vector<TTableIO::TIndexMove> TTableIO::PlanIndexMoves(const TFieldBuffers& buffers,
                                                           int physical_position) {
  std::vector<TIndexMove> plan(index_defs_.Count());
  for (std::size_t i = 0; i < plan.size(); ++i) {
    plan[i].old_position =
        MapPosition(PhysicalList(), physical_position, IndexList(static_cast<int>(i)));
  }
  for (std::size_t i = 0; i < plan.size(); ++i) {
    const int index = static_cast<int>(i);
    TIndexMove& move = plan[i];
    const int old_position = move.old_position;
    if (old_position < 0) {
      continue;  // not in this index's list (a damaged chain left it out)
    }
    TRecordList& list = List(IndexList(index));
    // The record leaves the list while its new place is searched, and is put back whatever the
    // search does: the lists change only once every write went through.
    const RecordRef ref = list[static_cast<std::size_t>(old_position)];
    list.erase(list.begin() + old_position);
    int insert_at = 0;
    {
      const platform::TScopeGuard put_back(
          [&list, &ref, old_position] { list.insert(list.begin() + old_position, ref); });
      insert_at = FindInsertPosition(buffers, index);
    }
    move.insert_at = insert_at;
    move.new_position = insert_at <= old_position ? insert_at : insert_at + 1;
    if (move.old_position > 0) {
      move.old_predecessor = list[static_cast<std::size_t>(move.old_position) - 1].RecordNo;
    }
    if (move.new_position > 0) {
      move.new_predecessor = list[static_cast<std::size_t>(move.new_position) - 1].RecordNo;
    }
  }
  return plan;
}

void TTableIO::UnlinkIndexMoves(const std::vector<TIndexMove>& plan, std::int32_t record_no) {
  for (std::size_t i = 0; i < plan.size(); ++i) {
    const TIndexMove& move = plan[i];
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

void TTableIO::LinkIndexMoves(const std::vector<TIndexMove>& plan, std::int32_t record_no) {
  for (std::size_t i = 0; i < plan.size(); ++i) {
    const TIndexMove& move = plan[i];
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

void TTableIO::MoveInIndexLists(const std::vector<TIndexMove>& plan,
                                const TMoveNotification& notify) {
  for (std::size_t i = 0; i < plan.size(); ++i) {
    const TIndexMove& move = plan[i];
    if (!move.Moves()) {
      continue;
    }
    const TListId list_id = IndexList(static_cast<int>(i));
    if (notify) {
      notify(list_id, move.old_position, move.new_position);
    }
    TRecordList& list = List(list_id);
    const RecordRef ref = list[static_cast<std::size_t>(move.old_position)];
    list.erase(list.begin() + move.old_position);
    list.insert(list.begin() + move.insert_at, ref);
  }
}

void TTableIO::RemoveFromIndexes(int physical_position) {
  std::vector<int> old_positions;
  for (std::size_t i = 0; i < index_defs_.Count(); ++i) {
    old_positions.push_back(
        MapPosition(PhysicalList(), physical_position, IndexList(static_cast<int>(i))));
  }
  for (std::size_t i = 0; i < index_defs_.Count(); ++i) {
    if (old_positions[i] >= 0) {
      TRecordList& list = List(IndexList(static_cast<int>(i)));
      list.erase(list.begin() + old_positions[i]);
    }
  }
}

}  // namespace database::storage
