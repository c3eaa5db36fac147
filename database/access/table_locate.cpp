// The table cursor's key searches: choosing an index that fits a set of key fields, locating
// a record through it or by a scan of the cursor order, Locate and Lookup, and the key
// position of a record posted into a filtered or ranged cursor.

#include <algorithm>

#include "crypto/memory_stream.h"
#include "database/access/access_error.h"
#include "database/access/field_names.h"
#include "database/access/table.h"
#include "database/storage/field_types.h"
#include "database/storage/key_compare.h"

namespace database::access {

int TTable::ChooseSearchIndex(const std::vector<TField*>& fields, bool case_insensitive) const {
  const bool textual = std::any_of(fields.begin(), fields.end(), [](const TField* field) {
    return storage::IsTextType(field->DataType());
  });
  const storage::TStoredIndexDefs& defs = table_io_->IndexDefs();
  for (std::size_t i = 0; i < defs.Count(); ++i) {
    const storage::TStoredIndexDef& def = defs.Item(i);
    if (textual && def.Options().Contains(storage::tiCaseInsensitive) != case_insensitive) {
      continue;
    }
    const std::vector<std::int32_t>& keys = def.Fields();
    if (keys.size() != fields.size()) {
      continue;
    }
    bool fits = true;
    for (std::size_t k = 0; k < keys.size() && fits; ++k) {
      fits = keys[k] == fields[k]->FieldNo() - 1;
    }
    if (fits) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

int TTable::PositionOfRecordNo(std::int32_t record_no, const storage::TRecordList& index_list,
                               int index_position) const {
  // The cursor order is usually the very index order: then the place is known at once, and
  // is the one a search from the start would find, record numbers being unique.
  const auto at = static_cast<std::size_t>(index_position);
  if (index_list.size() == order_.size() && at < order_.size() &&
      order_[at].RecordNo == record_no) {
    return index_position;
  }
  return order_.Find(record_no);
}

int TTable::LocateRecord(const std::string& key_fields, const std::vector<TValue>& values,
                         TLocateOptions options, bool make_current) {
  CheckBrowseMode();
  const storage::TKeyMatch match =
      options.Contains(loPartialKey) ? storage::TKeyMatch::Prefix : storage::TKeyMatch::Whole;
  const bool case_insensitive = options.Contains(loCaseInsensitive);
  const auto restore = TemporaryState(dsFilter);
  int found = -1;
  // Only the key fields of the scratch buffer take part in the search.
  TRecordBuffer& scratch = *FilterRecordBuffer();
  std::vector<TField*> fields;
  for (const std::string& name : SplitFieldNames(key_fields)) {
    fields.push_back(&FieldByName(name));
  }
  for (std::size_t i = 0; i < fields.size(); ++i) {
    fields[i]->SetValue(i < values.size() ? values[i] : TValue{});
  }
  const int index = ChooseSearchIndex(fields, case_insensitive);
  if (index < 0) {
    crypto::TMemoryStream stored;
    for (int position = 0; position < CursorRecordCount() && found < 0; ++position) {
      const std::int32_t record_no = order_[static_cast<std::size_t>(position)].RecordNo;
      bool equal = true;
      for (const TField* field : fields) {
        const int field_no = field->FieldNo() - 1;
        table_io_->ReadFieldOfRecord(stored, record_no, field_no);
        const storage::TFieldBufferItem& key =
            scratch.field_buffers[static_cast<std::size_t>(field_no)];
        if (storage::CompareKeyField(key.Bytes(), stored.Bytes(), match, case_insensitive,
                                     key.FieldType) != 0) {
          equal = false;
          break;
        }
      }
      if (equal) {
        found = position;
      }
    }
  } else {
    const storage::TRecordList& list = table_io_->RecordList(storage::IndexList(index));
    const storage::TSearchResult result =
        table_io_->SearchIndex(scratch.field_buffers, list, index, {match});
    if (result.Found()) {
      found = PositionOfRecordNo(list[static_cast<std::size_t>(result.position)].RecordNo, list,
                                 result.position);
    }
  }
  if (found >= 0) {
    if (make_current) {
      // The current record's buffers are read from the file right after.
      cur_rec_ = found;
    } else {
      LoadRecordData(scratch, found);
      CalculateFields(scratch);
    }
  }
  return found;
}

bool TTable::Locate(const std::string& key_fields, const std::vector<TValue>& values,
                    TLocateOptions options) {
  CheckBrowseMode();
  Fire(BeforeScroll);
  const int saved = cur_rec_;
  const int found = LocateRecord(key_fields, values, options, true);
  if (found < 0) {
    cur_rec_ = saved;
    return false;
  }
  Resync();
  Fire(AfterScroll);
  NotifyDataSources(true);
  return true;
}

std::optional<std::vector<TValue>> TTable::Lookup(const std::string& key_fields,
                                                  const std::vector<TValue>& values,
                                                  const std::string& result_fields) {
  const int found = LocateRecord(key_fields, values, TLocateOptions{}, false);
  if (found < 0) {
    return std::nullopt;
  }
  // The result is read from the record left in the filter buffer.
  const auto restore = TemporaryState(dsFilter);
  std::vector<TValue> result;
  for (const std::string& name : SplitFieldNames(result_fields)) {
    result.push_back(FieldByName(name).Value());
  }
  return result;
}

int TTable::KeyPosition() {
  if (index_idx_ < 0 || order_.empty()) {
    return index_idx_ < 0 ? CursorRecordCount() : 0;
  }
  return table_io_->SearchIndex(RecordBuffer().field_buffers, order_, index_idx_).InsertionPoint();
}

}  // namespace database::access
