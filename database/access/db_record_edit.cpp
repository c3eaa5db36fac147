// The dataset model's edit cycle: edit, insert, post, cancel and delete with their events,
// the checks that refuse them, and the return to browsing; the state they move between is
// db_record_data_set.cpp's.

#include <functional>

#include "database/access/access_error.h"
#include "database/access/data_source.h"
#include "database/access/db_record_data_set.h"
#include "platform/scope_guard.h"

namespace database::access {

void TDBRecordDataSet::CheckCanModifyOrRaise() const {
  if (!CanModify()) {
    RaiseAccessError(TAccessMessage::DataSetReadOnly, {}, Name());
  }
}

// The work is repeated for as long as the handler answers daRetry, with no limit on the number of
// tries. daFail, or having no handler, re-raises the original error, and daAbort raises EAbort
// instead. Only EDatabaseError reaches the handler; any other exception passes through unchanged.
void TDBRecordDataSet::RunWithErrorEvent(const TDataSetErrorEvent& handler,
                                         const std::function<void()>& work) {
  for (;;) {
    try {
      work();
      return;
    } catch (const EDatabaseError& error) {
      if (!handler) {
        throw;
      }
      TDataAction action = daFail;
      handler(*this, error, action);
      if (action == daFail) {
        throw;
      }
      if (action == daAbort) {
        throw EAbort();
      }
    }
  }
}

// Calling Edit while already editing or inserting does nothing. On an empty cursor it becomes an
// insert.
void TDBRecordDataSet::Edit() {
  if (state_ == dsEdit || state_ == dsInsert) {
    return;
  }
  CheckActive();
  if (CursorRecordCount() == 0) {
    Insert();
    return;
  }
  CheckBrowseMode();
  CheckCanModifyOrRaise();
  Fire(BeforeEdit);
  RunWithErrorEvent(OnEditError, [] {});
  state_ = dsEdit;
  modified_ = false;
  Fire(AfterEdit);
}

void TDBRecordDataSet::Insert() {
  CheckBrowseMode();
  CheckCanModifyOrRaise();
  // BeforeScroll fires before the buffer is reset, while the record shown before is still in it.
  Fire(BeforeInsert);
  Fire(BeforeScroll);
  InitRecord(*record_buffer_);
  state_ = dsInsert;
  try {
    Fire(OnNewRecord);
  } catch (...) {
    state_ = dsBrowse;
    Resync();
    throw;
  }
  modified_ = false;
  Fire(AfterInsert);
  Fire(AfterScroll);
}

void TDBRecordDataSet::Post() {
  // Leaving the key state keeps the key buffer as it was set.
  if (state_ == dsSetKey) {
    state_ = dsBrowse;
    return;
  }
  if (state_ != dsEdit && state_ != dsInsert) {
    CheckActive();
    RaiseAccessError(TAccessMessage::NotEditing, {}, Name());
  }
  Fire(BeforePost);
  const bool inserting = state_ == dsInsert;
  RunWithErrorEvent(OnPostError, [&] { InternalPost(inserting); });
  state_ = dsBrowse;
  modified_ = false;
  Resync();
  Fire(AfterPost);
  NotifyDataSources(true);
}

void TDBRecordDataSet::Cancel() {
  if (state_ == dsSetKey) {
    state_ = dsBrowse;
    return;
  }
  if (state_ != dsEdit && state_ != dsInsert) {
    return;
  }
  Fire(BeforeCancel);
  state_ = dsBrowse;
  modified_ = false;
  Resync();
  Fire(AfterCancel);
  NotifyDataSources(true);
}

// Deleting a record being inserted only cancels the insert, because that record was never stored.
void TDBRecordDataSet::Delete() {
  CheckActive();
  if (state_ == dsInsert || state_ == dsSetKey) {
    Cancel();
    return;
  }
  if (CursorRecordCount() == 0 || !has_record_) {
    RaiseAccessError(TAccessMessage::DataSetEmpty, {}, Name());
  }
  // Delete removes the record at CurRec as stored: an edit in progress is dropped, not posted
  // (posting it first could even refuse the delete with the edit's own uniqueness error).
  CheckCanModifyOrRaise();
  if (state_ == dsEdit) {
    state_ = dsBrowse;
    modified_ = false;
  }
  Fire(BeforeDelete);
  Fire(BeforeScroll);
  RunWithErrorEvent(OnDeleteError, [&] { InternalDelete(); });
  state_ = dsBrowse;
  Resync();
  Fire(AfterDelete);
  Fire(AfterScroll);
  NotifyDataSources(true);
}

// A modified edit or insert is posted and an unmodified one is cancelled. The key state is left
// through Post, which only switches back to browse.
void TDBRecordDataSet::CheckBrowseMode() {
  CheckActive();
  switch (state_) {
    case dsEdit:
    case dsInsert:
      if (modified_) {
        Post();
      } else {
        Cancel();
      }
      break;
    case dsSetKey:
      Post();
      break;
    default:
      break;
  }
}

// The browse check runs first, so a pending edit is settled before the key buffer is cleared.
void TDBRecordDataSet::SetKey() {
  CheckBrowseMode();
  InitRecord(*key_buffer_);
  state_ = dsSetKey;
}

}  // namespace database::access
