// The table cursor's master-detail ranges: the master link's properties, applying a range
// from the master's current values, cutting a fresh index order down to the range, and
// cancelling it.

#include <algorithm>

#include "database/access/access_error.h"
#include "database/access/data_source.h"
#include "database/access/master_data_link.h"
#include "database/access/table.h"

namespace database::access {

TDataSource* TTable::MasterSource() const {
  return master_link_->DataSource();
}

const std::string& TTable::MasterFields() const {
  return master_link_->FieldNames();
}

void TTable::SetMasterSource(TDataSource* source) {
  if (source == master_link_->DataSource()) {
    return;
  }
  // Follow the chain of masters from the new source; meeting this cursor would link it to
  // itself. Each dataset is visited once, so a chain changed behind the links still ends.
  std::vector<const TDBRecordDataSet*> visited;
  for (TDataSource* link = source; link != nullptr && link->DataSet() != nullptr;) {
    const TDBRecordDataSet* data_set = link->DataSet();
    if (data_set == this) {
      RaiseAccessError(TAccessMessage::CircularDataLink, {}, Name());
    }
    if (std::find(visited.begin(), visited.end(), data_set) != visited.end()) {
      break;
    }
    visited.push_back(data_set);
    const auto* table = dynamic_cast<const TTable*>(data_set);
    link = table == nullptr ? nullptr : table->MasterSource();
  }
  master_link_->SetDataSource(source);
  if (Active() && master_link_->Active() && !master_link_->Fields().empty()) {
    ApplyMasterRange();
  }
}

void TTable::SetMasterFields(const std::string& names) {
  const std::string previous = master_link_->FieldNames();
  try {
    master_link_->SetFieldNames(names);
  } catch (...) {
    master_link_->SetFieldNames(previous);
    throw;
  }
  if (Active() && master_link_->Active() && !master_link_->Fields().empty()) {
    ApplyMasterRange();
  }
}

void TTable::ApplyMasterRange() {
  if (index_idx_ < 0) {
    return;
  }
  if (filtered_) {
    // A range switches the filter off for good; cancelling the range brings it back only
    // while Filtered is set again.
    RemoveFilter();
    filtered_ = false;
  }
  CheckBrowseMode();
  const std::vector<TField*> master_fields = master_link_->Fields();
  const std::vector<std::int32_t>& key_fields =
      table_io_->IndexDefs().Item(static_cast<std::size_t>(index_idx_)).Fields();
  const std::size_t count = std::min(master_fields.size(), key_fields.size());
  {
    const auto restore = TemporaryState(dsSetKey);
    InitRecord(KeyBuffer());
    for (std::size_t i = 0; i < count; ++i) {
      Fields(static_cast<std::size_t>(key_fields[i])).SetValue(master_fields[i]->Value());
    }
  }
  std::copy(KeyBuffer().bytes.begin(), KeyBuffer().bytes.end(), RangeStartBuffer().bytes.begin());
  std::copy(KeyBuffer().bytes.begin(), KeyBuffer().bytes.end(), RangeEndBuffer().bytes.begin());
  range_field_count_ = static_cast<int>(count);
  const storage::TRecordList& full = table_io_->RecordList(OrderList());
  if (full.empty()) {
    return;
  }
  order_ = full;
  CutOrderToRange();
  ranged_ = true;
  cur_rec_ = -1;
  if (!opening_) {
    First();
  }
}

bool TTable::CutOrderToRange() {
  const auto n = range_field_count_;
  using storage::TKeyBound;
  using storage::TSearchState;
  const storage::TSearchResult start =
      table_io_->SearchIndex(RangeStartBuffer().field_buffers, order_, index_idx_,
                             {storage::TKeyMatch::Whole, n, TKeyBound::First});
  if (start.state == TSearchState::EmptyList) {
    return false;
  }
  const storage::TSearchResult end =
      table_io_->SearchIndex(RangeEndBuffer().field_buffers, order_, index_idx_,
                             {storage::TKeyMatch::Whole, n, TKeyBound::Last});
  const int from = start.position + (start.state == TSearchState::After ? 1 : 0);
  const int to = end.position - (end.state == TSearchState::Before ? 1 : 0);
  if (to < from) {
    order_.clear();
  } else {
    order_ = storage::TRecordList(order_.begin() + from, order_.begin() + to + 1);
  }
  return true;
}

void TTable::CancelRange() {
  CheckBrowseMode();
  ranged_ = false;
  range_field_count_ = 0;
  ChooseIndex();
  cur_rec_ = -1;
  can_modify_ = true;
  if (filtered_) {
    ApplyFilter();
  } else {
    First();
  }
}

}  // namespace database::access
