// The table cursor's filtering: the Filter, FilterOptions and Filtered properties, and
// applying and removing the filter on the cursor order.

#include "database/access/access_error.h"
#include "database/access/database.h"
#include "database/access/filter_parser.h"
#include "database/access/session.h"
#include "database/access/table.h"
#include "platform/scope_guard.h"
#include "platform/screen_cursor.h"

namespace database::access {

void TTable::ReapplyFilter(const std::function<void()>& restore_previous) {
  try {
    RemoveFilter();
    ApplyFilter();
  } catch (...) {
    // The previous setting holds again, so that Filtered keeps meaning what it shows; should
    // even that fail, no filter holds.
    restore_previous();
    try {
      RemoveFilter();
      ApplyFilter();
    } catch (const platform::EError&) {
      RemoveFilter();
    }
    throw;
  }
}

void TTable::SetFilter(const std::string& text) {
  if (!Active()) {
    filter_ = text;
    return;
  }
  CheckBrowseMode();
  if (!text.empty()) {
    filter_parser_->Parse(text);
  }
  if (text == filter_) {
    return;
  }
  const std::string previous = filter_;
  filter_ = text;
  if (!filtered_) {
    return;
  }
  ReapplyFilter([this, &previous] { filter_ = previous; });
}

void TTable::SetFilterOptions(TFilterOptions options) {
  if (!Active()) {
    filter_options_ = options;
    return;
  }
  CheckBrowseMode();
  if (options == filter_options_) {
    return;
  }
  const TFilterOptions previous = filter_options_;
  filter_options_ = options;
  if (!filtered_) {
    return;
  }
  ReapplyFilter([this, previous] { filter_options_ = previous; });
}

void TTable::SetFiltered(bool filtered) {
  if (!Active()) {
    filtered_ = filtered;
    return;
  }
  CheckBrowseMode();
  if (filtered != filtered_) {
    if (filtered) {
      ApplyFilter();
    } else {
      RemoveFilter();
    }
    filtered_ = filtered;
  }
  First();
}

bool TTable::RecordPasses() {
  bool accept = true;
  if (OnFilterRecord) {
    OnFilterRecord(*this, accept);
  }
  if (accept && !filter_.empty()) {
    accept = filter_parser_->Evaluate(filter_options_);
  }
  return accept;
}

void TTable::ApplyFilter() {
  SwapState(dsFilter);
  const bool hour_glass = database_ != nullptr && database_->Session().SQLHourGlass();
  {
    // A filter that fails leaves the cursor browsing from its first record, quietly.
    platform::TScopeGuard failed([this] {
      SwapState(dsBrowse);
      cur_rec_ = -1;
      if (!opening_) {
        MoveFirstQuietly();
      }
    });
    const platform::TWaitCursorGuard wait(hour_glass);
    if (!filter_.empty()) {
      filter_parser_->Parse(filter_);
    }
    TRecordBuffer& buffer = *FilterRecordBuffer();
    const int count = CursorRecordCount();
    storage::TRecordList kept;
    for (int i = 0; i < count; ++i) {
      cur_rec_ = i;
      LoadRecordData(buffer, i);
      CalculateFields(buffer);
      if (RecordPasses()) {
        kept.push_back(order_[static_cast<std::size_t>(i)]);
      }
      if (OnFilterProgress) {
        OnFilterProgress(*this, static_cast<int>(static_cast<std::int64_t>(i) * 100 / count));
      }
    }
    if (kept.size() != order_.size()) {
      order_ = std::move(kept);
    }
    failed.Dismiss();
  }
  SwapState(dsBrowse);
  cur_rec_ = -1;
  if (!opening_) {
    First();
  }
}

void TTable::RemoveFilter() {
  ChooseIndex();
  // A range still in force keeps holding on the whole index order.
  if (ranged_) {
    CutOrderToRange();
  }
  cur_rec_ = -1;
  can_modify_ = true;
  if (!opening_) {
    First();
  }
}

}  // namespace database::access
