#pragma once
// The table cursor: opens one table of a database object by name, keeps its own ordered copy
// of the table's records (the cursor order: the physical list or an index's list), reads the
// shown record through the table reader and posts changes through it, keeping the cursor
// order in step with the reader's notifications.
//
// Thread rules: one thread at a time, the program's: a cursor and the cursors sharing its
// database object are not to be used from two threads at once. Opening and closing go through the
// session lock; file access through the file reader's critical section.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "database/access/db_record_data_set.h"
#include "database/access/expr_parser_base.h"
#include "database/storage/stored_defs.h"
#include "database/storage/table_io.h"

namespace database::access {

struct TFieldDef {
  std::string name;
  storage::TFieldType data_type = storage::ftUnknown;
  std::int32_t size = 0;  // text kinds only; 0 for the others
  bool required = false;
};

struct TIndexDef {
  std::string name;
  std::string fields;  // the key field names joined by ","
  storage::TIndexOptions options;
};

class TDataSource;
class TFilterParser;
class TMasterDataLink;

enum TLocateOption : std::uint8_t { loCaseInsensitive = 0, loPartialKey = 1 };

// A set of locate options.
class TLocateOptions final {
 public:
  TLocateOptions() = default;
  TLocateOptions& Include(TLocateOption option) {
    bits_ = static_cast<std::uint8_t>(bits_ | (1u << option));
    return *this;
  }
  bool Contains(TLocateOption option) const { return (bits_ >> option) & 1u; }

 private:
  std::uint8_t bits_ = 0;
};

// Invariants while open: the table reader is open (counted once for this cursor), the cursor
// order is this cursor's own copy, IndexIdx names the list it was copied from (-1 physical).
// Points at the database object and its table reader while open; the database closes this
// cursor before either goes.
class TTable final : public TDBRecordDataSet {
 public:
  explicit TTable(TComponent* owner);
  ~TTable() override;

  // Also clears TableName and IndexName, even when the value is unchanged. Raises "Cannot
  // perform this operation on an open dataset" and "Cannot perform this operation on an open
  // database" (cursor named).
  void SetDatabaseName(const std::string& name) override;
  const std::string& TableName() const { return table_name_; }
  void SetTableName(const std::string& name);
  const std::string& IndexName() const { return index_name_; }
  // While open: the browse check, the index chosen again, its order copied, the first record.
  void SetIndexName(const std::string& name);
  bool ReadOnly() const { return read_only_; }
  void SetReadOnly(bool read_only) { read_only_ = read_only; }
  const std::vector<TFieldDef>& FieldDefs() const { return field_defs_; }
  const std::vector<TIndexDef>& IndexDefs() const { return index_defs_; }

  // Position of the ordering index in IndexDefs, or -1 for the physical list.
  int IndexIdx() const { return index_idx_; }
  // The table reader's list the cursor follows: the active index's, or the physical list.
  storage::TListId OrderList() const {
    return index_idx_ < 0 ? storage::PhysicalList() : storage::IndexList(index_idx_);
  }
  storage::TTableIO* TableIO() const { return table_io_; }
  const storage::TRecordList& CursorOrder() const { return order_; }
  bool CanModify() const override;

  // Filtering. A record passes when OnFilterRecord (if assigned) leaves Accept True and,
  // when Filter is not empty, the expression evaluates to True under FilterOptions.
  const std::string& Filter() const { return filter_; }
  // On an open cursor: the browse check; a non-empty text is parsed first, and a syntax or
  // type error raises with nothing changed; an active filter is applied again, and when that
  // raises the previous text and options come back (applied again) and the error passes on.
  void SetFilter(const std::string& text);
  TFilterOptions FilterOptions() const { return filter_options_; }
  void SetFilterOptions(TFilterOptions options);
  bool Filtered() const { return filtered_; }
  // On an open cursor: the browse check, ApplyFilter or RemoveFilter when the value changes,
  // then the first record.
  void SetFiltered(bool filtered);
  using TFilterRecordEvent = std::function<void(TDBRecordDataSet& sender, bool& accept)>;
  using TFilterProgressEvent = std::function<void(TDBRecordDataSet& sender, int percent)>;
  TFilterRecordEvent OnFilterRecord;
  TFilterProgressEvent OnFilterProgress;
  TFilterParser& FilterParser() { return *filter_parser_; }
  // Keeps the records of the cursor order that pass; in every case the cursor ends in browse
  // state on its first record.
  void ApplyFilter() override;
  // The ordering index's whole order again, the first record.
  void RemoveFilter() override;

  // Finds the first record whose fields `key_fields` (names separated by ";") equal `values`
  // (one per field; for one field the first element), through a fitting index or by a scan,
  // and makes it current. False, with the position unchanged, when none is found. Raises
  // "Field '%s' not found" (cursor named).
  bool Locate(const std::string& key_fields, const std::vector<TValue>& values,
              TLocateOptions options = {});
  // The values of `result_fields` of the first record matching the key exactly (letter case
  // counted), one per field; none when nothing matches. The current record does not change.
  std::optional<std::vector<TValue>> Lookup(const std::string& key_fields,
                                            const std::vector<TValue>& values,
                                            const std::string& result_fields);

  // Master-detail. Raises "Circular datalinks are not allowed" (cursor named) for a source
  // whose dataset is this cursor or is linked back to it.
  TDataSource* MasterSource() const;
  void SetMasterSource(TDataSource* source);
  const std::string& MasterFields() const;
  // Restores the previous names and raises again when the master does not have them.
  void SetMasterFields(const std::string& names);
  bool Ranged() const { return ranged_; }

 protected:
  void OpenCursor() override;
  void CloseCursor() noexcept override;
  int CursorRecordCount() const override { return static_cast<int>(order_.size()); }
  void LoadRecordData(TRecordBuffer& buffer, int position) override;
  std::int32_t RecordNoAt(int position) const override {
    return order_[static_cast<std::size_t>(position)].RecordNo;
  }
  void InternalPost(bool inserting) override;
  void InternalDelete() override;
  void InternalRefresh() override;
  void CursorOpened() override;

 private:
  friend class TMasterDataLink;
  void ChooseIndex();
  // Filtering.
  bool RecordPasses();
  // Applies the filter anew after its text or options changed. When that fails,
  // `restore_previous` puts the previous setting back, which is applied anew in turn, and the
  // failure goes on to the caller.
  void ReapplyFilter(const std::function<void()>& restore_previous);
  // Locating: the record position in the cursor order, or -1. Leaves the found record in the
  // filter buffer.
  int LocateRecord(const std::string& key_fields, const std::vector<TValue>& values,
                   TLocateOptions options, bool make_current);
  int ChooseSearchIndex(const std::vector<TField*>& fields, bool case_insensitive) const;
  int PositionOfRecordNo(std::int32_t record_no, const storage::TRecordList& index_list,
                         int index_position) const;
  // The position in the cursor order at which the record in the current buffer belongs under
  // the ordering index.
  int KeyPosition();
  bool FilterOrRangeActive() const { return ranged_ || filtered_; }
  // Master ranges.
  void ApplyMasterRange();
  // The order starts whole again: the master range, then the filter, when they are set.
  void ApplyMasterRangeAndFilter();
  void CancelRange();
  // Cuts the copied index order down to the range held in the range buffers; false when the
  // order was empty.
  bool CutOrderToRange();

  std::string table_name_;
  std::string index_name_;
  bool read_only_ = false;
  std::vector<TFieldDef> field_defs_;
  std::vector<TIndexDef> index_defs_;
  storage::TTableIO* table_io_ = nullptr;  // the database's; open while this cursor is
  bool table_opened_ = false;              // this cursor counts as a user of table_io_
  storage::TRecordList order_;             // the cursor order
  int index_idx_ = -1;
  bool can_modify_ = false;

  std::string filter_;
  TFilterOptions filter_options_;
  bool filtered_ = false;
  bool opening_ = false;  // within open: the first record is read by open itself
  std::unique_ptr<TFilterParser> filter_parser_;

  std::unique_ptr<TMasterDataLink> master_link_;
  bool ranged_ = false;
  int range_field_count_ = 0;  // leading index fields the range covers
};

}  // namespace database::access
