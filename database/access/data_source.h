#pragma once
// Data sources and data links: a data source names one dataset and tells the links attached
// to it when that dataset opens or closes, when its current record changes, and when the
// source is disabled. A detail cursor's master link is such a link.
//
// Thread rules: the dataset's thread; links are told on it.

#include <vector>

#include "database/access/component.h"

namespace database::access {

class TDBRecordDataSet;
class TDataSource;

// Attached to at most one data source, which it does not own; detaches itself when destroyed,
// and is detached when the source goes first.
class TDataLink {
 public:
  TDataLink() = default;
  virtual ~TDataLink();
  TDataLink(const TDataLink&) = delete;
  TDataLink& operator=(const TDataLink&) = delete;

  TDataSource* DataSource() const { return data_source_; }
  void SetDataSource(TDataSource* source);
  // A source is attached, enabled, and its dataset is open.
  bool Active() const;
  TDBRecordDataSet* DataSet() const;

 protected:
  // The link went from inactive to active or back.
  virtual void ActiveChanged(bool /*active*/) {}
  // The dataset's current record changed (or it was re-read).
  virtual void RecordChanged() {}

 private:
  friend class TDataSource;
  void Notify(bool record_changed);

  TDataSource* data_source_ = nullptr;  // not owned
  bool was_active_ = false;
};

// Points at its dataset (not owned), which detaches itself when destroyed first.
class TDataSource final : public TComponent {
 public:
  explicit TDataSource(TComponent* owner);
  ~TDataSource() override;

  TDBRecordDataSet* DataSet() const { return data_set_; }
  void SetDataSet(TDBRecordDataSet* data_set);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);

  // Called by the dataset: it opened or closed, or its current record changed.
  void DataSetChanged(bool record_changed);

 private:
  friend class TDataLink;
  friend class TDBRecordDataSet;
  TDBRecordDataSet* data_set_ = nullptr;
  bool enabled_ = true;
  std::vector<TDataLink*> links_;  // not owned
};

}  // namespace database::access
