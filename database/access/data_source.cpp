/*
 * Keeps the two-way registration between data links, data sources and datasets. Each side stores a
 * raw pointer to the other, and every setter removes this object from the old partner's list
 * before adding it to the new one. A dataset calls DataSetChanged, which turns the change into a
 * Notify on each link. Notify compares the link's current Active state with the one it last saw,
 * and raises ActiveChanged on a flip or RecordChanged only while the link stays active.
 */
#include "database/access/data_source.h"

#include <algorithm>

#include "database/access/db_record_data_set.h"

namespace database::access {

TDataLink::~TDataLink() {
  if (data_source_ != nullptr) {
    std::erase(data_source_->links_, this);
  }
}

void TDataLink::SetDataSource(TDataSource* source) {
  if (source == data_source_) {
    return;
  }
  if (data_source_ != nullptr) {
    std::erase(data_source_->links_, this);
  }
  data_source_ = source;
  if (data_source_ != nullptr) {
    data_source_->links_.push_back(this);
  }
  // Records the state of the new attachment without raising ActiveChanged, so only a later flip is
  // reported.
  was_active_ = Active();
}

bool TDataLink::Active() const {
  return data_source_ != nullptr && data_source_->Enabled() && data_source_->DataSet() != nullptr &&
         data_source_->DataSet()->Active();
}

TDBRecordDataSet* TDataLink::DataSet() const {
  return data_source_ == nullptr ? nullptr : data_source_->DataSet();
}

void TDataLink::Notify(bool record_changed) {
  const bool active = Active();
  // A flip takes precedence: a link that has just become active gets ActiveChanged but not
  // RecordChanged in the same call.
  if (active != was_active_) {
    was_active_ = active;
    ActiveChanged(active);
  } else if (active && record_changed) {
    RecordChanged();
  }
}

TDataSource::TDataSource(TComponent* owner) : TComponent(owner) {}

TDataSource::~TDataSource() {
  MarkDestroying();
  SetDataSet(nullptr);
  // Clearing each link's pointer keeps the link's own destructor or SetDataSource from erasing
  // from this source's list after it is gone.
  for (TDataLink* link : links_) {
    link->data_source_ = nullptr;
    link->was_active_ = false;
  }
}

void TDataSource::SetDataSet(TDBRecordDataSet* data_set) {
  if (data_set == data_set_) {
    return;
  }
  if (data_set_ != nullptr) {
    std::erase(data_set_->data_sources_, this);
  }
  data_set_ = data_set;
  if (data_set_ != nullptr) {
    data_set_->data_sources_.push_back(this);
  }
  DataSetChanged(true);
}

void TDataSource::SetEnabled(bool enabled) {
  if (enabled == enabled_) {
    return;
  }
  enabled_ = enabled;
  DataSetChanged(true);
}

void TDataSource::DataSetChanged(bool record_changed) {
  // A link may detach itself or others from its handler: walk a snapshot.
  const std::vector<TDataLink*> snapshot = links_;
  for (TDataLink* link : snapshot) {
    if (std::find(links_.begin(), links_.end(), link) != links_.end()) {
      link->Notify(record_changed);
    }
  }
}

}  // namespace database::access
