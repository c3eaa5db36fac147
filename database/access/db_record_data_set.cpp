// The dataset model's state machine: open and close and moving through the records, over the
// record buffers laid out here (the edit cycle is in db_record_edit.cpp); the bookmark's bytes
// have their own codec (bookmark_format.h).

#include "database/access/db_record_data_set.h"

#include <algorithm>

#include "database/access/access_error.h"
#include "database/access/data_source.h"
#include "database/access/database.h"
#include "database/access/field_names.h"
#include "database/access/session.h"
#include "database/access/value_convert.h"
#include "database/storage/record_format.h"
#include "platform/collation.h"
#include "platform/scope_guard.h"

namespace database::access {
// Frees no buffers or fields here; the unique_ptr members release them when the destructor ends.
TDBRecordDataSet::TDBRecordDataSet(TComponent* owner) : TDBDataSet(owner) {}

// Iterates over a copy of the list, because each source detaches itself when given a null dataset,
// and that could change data_sources_ while the loop runs.
TDBRecordDataSet::~TDBRecordDataSet() {
  for (TDataSource* source : std::vector<TDataSource*>(data_sources_)) {
    source->SetDataSet(nullptr);
  }
}

// Iterates over a copy so that a source's handler can attach or detach data sources without
// disturbing the loop.
void TDBRecordDataSet::NotifyDataSources(bool record_changed) {
  for (TDataSource* source : std::vector<TDataSource*>(data_sources_)) {
    source->DataSetChanged(record_changed);
  }
}

// Starting from -1 makes the Next read load position 0. If the read fails, the buffer is reset to
// a new blank record so field reads do not show stale values. Bof is always set, and Eof is set
// only when there is no record.
void TDBRecordDataSet::MoveFirstQuietly() noexcept {
  cur_rec_ = -1;
  try {
    has_record_ = GetRecord(*record_buffer_, TGetMode::Next);
  } catch (const platform::EError&) {
    // The read that failed the operation fails again: the cursor shows no record.
    cur_rec_ = -1;
    has_record_ = false;
  }
  if (!has_record_) {
    InitRecord(*record_buffer_);
  }
  bof_ = true;
  eof_ = !has_record_;
}

void TDBRecordDataSet::CheckActive() const {
  if (!Active()) {
    RaiseAccessError(TAccessMessage::DataSetClosed, {}, Name());
  }
}

// Setting the value the dataset already has does nothing, even while open. Otherwise the dataset
// must be closed, and the new medium is also passed to the database named by database_name_. That
// database is looked up in the default session when session_name_ is empty. When no session or
// database is found, only this dataset's value changes.
void TDBRecordDataSet::SetMediumType(storage::TDBMediumType medium) {
  if (medium == medium_type_) {
    return;
  }
  CheckInactive();
  medium_type_ = medium;
  TSession* session = nullptr;
  if (session_name_.empty()) {
    session = &Session();
  } else {
    session = Sessions().FindSession(session_name_);
  }
  if (session != nullptr) {
    if (TDatabase* database = session->FindDatabase(database_name_)) {
      database->SetMediumType(medium);
    }
  }
}

// On the close path, a BeforeClose handler that raises leaves the dataset open, unlike
// CloseForDatabase.
void TDBRecordDataSet::SetActive(bool active) {
  if (active == Active()) {
    return;
  }
  if (active) {
    DoOpen();
  } else {
    Fire(BeforeClose);
    DoClose();
    Fire(AfterClose);
  }
  NotifyDataSources(true);
}

// The guard runs DoClose when the inner block ends, whether it ends normally or through a raise
// from BeforeClose. After such a raise, AfterClose and the data-source notification are skipped
// and the error passes on.
void TDBRecordDataSet::CloseForDatabase() {
  if (!Active()) {
    return;
  }
  {
    // The database is going: the cursor closes even when the handler raises.
    const platform::TScopeGuard close([this] { DoClose(); });
    Fire(BeforeClose);
  }
  Fire(AfterClose);
  NotifyDataSources(true);
}

// A raise from BeforeOpen happens before the guard exists, so there is nothing to undo. A raise
// from any later step runs DoClose through the guard, which leaves the dataset inactive with its
// buffers and data fields freed.
void TDBRecordDataSet::DoOpen() {
  Fire(BeforeOpen);
  {
    // A cursor that cannot open completely is closed again.
    platform::TScopeGuard close([this] { DoClose(); });
    OpenCursor();
    AllocateBuffers();
    state_ = dsBrowse;
    cur_rec_ = -1;
    // cur_rec_ is reset again after the hook, so the first read always starts from -1 and loads
    // position 0, whatever the hook did with the position.
    CursorOpened();
    cur_rec_ = -1;
    has_record_ = GetRecord(*record_buffer_, TGetMode::Next);
    bof_ = true;
    eof_ = !has_record_;
    // The guard is dismissed only after the first record has been read, so a failing first read
    // also closes the dataset.
    close.Dismiss();
  }
  Fire(AfterOpen);
  NotifyDataSources(true);
}

// Setting the state first makes Active() false from the start of the close. Only the data fields
// are destroyed; calculated fields added with AddCalcField stay for the next open.
void TDBRecordDataSet::DoClose() noexcept {
  state_ = dsInactive;
  modified_ = false;
  CloseCursor();
  FreeBuffers();
  DestroyDataFields();
  cur_rec_ = -1;
  has_record_ = false;
  bof_ = eof_ = true;
}

// Inserting at data_field_count_ keeps every data field ahead of the calculated fields, which
// AllocateBuffers and NewBuffer depend on. The name cache is cleared because the new field could
// now be the first match for a name that is already cached.
void TDBRecordDataSet::AddDataField(const std::string& name, storage::TFieldType type,
                                    std::int32_t size, int field_no) {
  auto field = std::make_unique<TField>(*this, name, type, size, field_no, TFieldKind::fkData);
  fields_.insert(fields_.begin() + static_cast<std::ptrdiff_t>(data_field_count_),
                 std::move(field));
  field_cache_.clear();
  ++data_field_count_;
}

// The cache is cleared because it may still hold pointers to the fields erased here.
void TDBRecordDataSet::DestroyDataFields() {
  fields_.erase(fields_.begin(), fields_.begin() + static_cast<std::ptrdiff_t>(data_field_count_));
  data_field_count_ = 0;
  field_cache_.clear();
}

// Only allowed while closed, because the buffer layout is computed at open. Calculated fields are
// appended after all data fields.
TField& TDBRecordDataSet::AddCalcField(const std::string& name, storage::TFieldType type,
                                       std::int32_t size) {
  CheckInactive();
  fields_.push_back(std::make_unique<TField>(*this, name, type, size, 0, TFieldKind::fkCalculated));
  field_cache_.clear();
  return *fields_.back();
}

// For example, data fields of widths 4 and 8 and one calculated field of width 2 give field
// offsets 0 and 4 and physical_size 12. The calculated field starts at 12 and takes 1 + 2 bytes,
// so bookmark_offset is 15 and buffer_size is 15 + kBookmarkSize.
void TDBRecordDataSet::AllocateBuffers() {
  layout_ = TBufferLayout{};
  std::int32_t offset = 0;
  for (std::size_t i = 0; i < data_field_count_; ++i) {
    TField& field = *fields_[i];
    field.SetOffset(offset);
    layout_.field_offsets.push_back(offset);
    offset += field.DataSize();
  }
  layout_.physical_size = offset;
  for (std::size_t i = data_field_count_; i < fields_.size(); ++i) {
    fields_[i]->SetOffset(offset);
    offset += 1 + fields_[i]->DataSize();
  }
  layout_.bookmark_offset = offset;
  layout_.buffer_size = offset + static_cast<std::int32_t>(kBookmarkSize);
  // The buffers are created only now, because NewBuffer sizes them from the layout that was just
  // computed.
  record_buffer_ = NewBuffer();
  key_buffer_ = NewBuffer();
  filter_buffer_ = NewBuffer();
  range_start_ = NewBuffer();
  range_end_ = NewBuffer();
}

void TDBRecordDataSet::FreeBuffers() {
  record_buffer_.reset();
  key_buffer_.reset();
  filter_buffer_.reset();
  range_start_.reset();
  range_end_.reset();
  // calc_buffer_ may point into one of the buffers just freed, so it is cleared as well.
  calc_buffer_ = nullptr;
}

// blobs gets one entry per physical field, null for a field that is not a BLOB, so that blobs[i]
// matches field i. The field-buffer set keeps pointers into bytes; those pointers stay valid
// because bytes is never resized after this assign.
std::unique_ptr<TRecordBuffer> TDBRecordDataSet::NewBuffer() const {
  auto buffer = std::make_unique<TRecordBuffer>();
  buffer->bytes.assign(static_cast<std::size_t>(layout_.buffer_size), 0);
  for (std::size_t i = 0; i < data_field_count_; ++i) {
    buffer->blobs.push_back(fields_[i]->IsBlob() ? std::make_unique<storage::TOptimBlobStream>()
                                                 : nullptr);
  }
  for (std::size_t i = 0; i < data_field_count_; ++i) {
    const TField& field = *fields_[i];
    if (field.IsBlob()) {
      buffer->field_buffers.AddBlob(buffer->blobs[i].get(), field.DataType());
    } else {
      buffer->field_buffers.Add(buffer->bytes.data() + layout_.field_offsets[i], field.DataType(),
                                field.DataSize());
    }
  }
  InitRecord(*buffer);
  return buffer;
}

// Now() is read once, so the Date and Time fields of one record come from the same moment.
// DateTime fields get the stored form of an empty TDateTime, not the current time. The bfInserted
// flag marks the buffer as a new record rather than one that was read.
void TDBRecordDataSet::InitRecord(TRecordBuffer& buffer) const {
  std::fill(buffer.bytes.begin(), buffer.bytes.end(), std::uint8_t{0});
  const TDateTime now = Now();
  for (std::size_t i = 0; i < data_field_count_; ++i) {
    const TField& field = *fields_[i];
    std::span<std::uint8_t> value(buffer.bytes.data() + field.Offset(),
                                  static_cast<std::size_t>(field.DataSize()));
    switch (field.DataType()) {
      case storage::ftDate:
        storage::StoreInteger(value, DateTimeToStoredDate(now));
        break;
      case storage::ftTime:
        storage::StoreInteger(value, DateTimeToStoredTime(now));
        break;
      case storage::ftDateTime:
        storage::StoreFloat(value, DateTimeToStoredDateTime(TDateTime{}));
        break;
      default:
        if (field.IsBlob() && buffer.blobs[i]) {
          buffer.blobs[i]->Clear();
        }
    }
  }
  StoreBookmarkFlag(BookmarkOf(buffer), bfInserted);
}

// For example, with 5 records: from -1, Next loads 0; from 4, Next fails; and from 5, which is
// where Last puts the position, Prior loads 4. On failure, both cur_rec_ and the buffer are left
// as they were.
bool TDBRecordDataSet::GetRecord(TRecordBuffer& buffer, TGetMode mode) {
  const int count = CursorRecordCount();
  if (count == 0) {
    return false;
  }
  int position = cur_rec_;
  switch (mode) {
    case TGetMode::Current:
      if (position < 0 || position >= count) {
        return false;
      }
      break;
    case TGetMode::Next:
      if (position >= count - 1) {
        return false;
      }
      ++position;
      break;
    case TGetMode::Prior:
      if (position <= 0) {
        return false;
      }
      // The std::min clamps a position past the end back to count, so the step lands on the last
      // item.
      position = std::min(position, count) - 1;
      break;
  }
  LoadRecordData(buffer, position);
  cur_rec_ = position;
  const std::span<std::uint8_t> bookmark = BookmarkOf(buffer);
  StoreBookmarkRecordNo(bookmark, RecordNoAt(position));
  StoreBookmarkFlag(bookmark, bfCurrent);
  ComputeCalcFields(buffer);
  return true;
}

// The calculated slots are zeroed on every read, so a handler that skips a field leaves that field
// zeroed rather than holding the previous record's value.
void TDBRecordDataSet::ComputeCalcFields(TRecordBuffer& buffer) {
  if (data_field_count_ == fields_.size()) {
    return;
  }
  for (std::size_t i = data_field_count_; i < fields_.size(); ++i) {
    const std::size_t at = static_cast<std::size_t>(fields_[i]->Offset());
    std::fill(buffer.bytes.begin() + static_cast<std::ptrdiff_t>(at),
              buffer.bytes.begin() + static_cast<std::ptrdiff_t>(at) + 1 + fields_[i]->DataSize(),
              std::uint8_t{0});
  }
  if (!auto_calc_fields_ || !OnCalcFields) {
    return;
  }
  // CurrentRecordBuffer returns calc_buffer_ in dsCalcFields, so field access inside the handler
  // works on this buffer. The guard puts the previous state back even if the handler raises.
  calc_buffer_ = &buffer;
  const auto restore = TemporaryState(dsCalcFields);
  OnCalcFields(*this);
}

// This keeps the nearest record. For example, after the last of 3 records is deleted, cur_rec_ is
// 2 and count is 2: Current fails, Next fails, and Prior loads min(2,2)-1 = 1.
void TDBRecordDataSet::Resync() {
  has_record_ = GetRecord(*record_buffer_, TGetMode::Current) ||
                GetRecord(*record_buffer_, TGetMode::Next) ||
                GetRecord(*record_buffer_, TGetMode::Prior);
  if (!has_record_) {
    InitRecord(*record_buffer_);
    bof_ = eof_ = true;
  } else {
    bof_ = eof_ = false;
  }
}

void TDBRecordDataSet::First() {
  CheckBrowseMode();
  Fire(BeforeScroll);
  cur_rec_ = -1;
  has_record_ = GetRecord(*record_buffer_, TGetMode::Next);
  bof_ = true;
  eof_ = !has_record_;
  Fire(AfterScroll);
  NotifyDataSources(true);
}

// Setting cur_rec_ to count makes the Prior read load count-1. An empty cursor makes GetRecord
// fail at once, so the position goes back to -1 and both Bof and Eof are true.
void TDBRecordDataSet::Last() {
  CheckBrowseMode();
  Fire(BeforeScroll);
  cur_rec_ = CursorRecordCount();
  has_record_ = GetRecord(*record_buffer_, TGetMode::Prior);
  if (!has_record_) {
    cur_rec_ = -1;
  }
  eof_ = true;
  bof_ = !has_record_;
  Fire(AfterScroll);
  NotifyDataSources(true);
}

// At Eof nothing is read, but the scroll events and the notification still fire. When there is no
// next record, the position and the buffer stay on the last record.
void TDBRecordDataSet::Next() {
  CheckBrowseMode();
  Fire(BeforeScroll);
  if (!eof_) {
    if (GetRecord(*record_buffer_, TGetMode::Next)) {
      has_record_ = true;
      bof_ = false;
    } else {
      eof_ = true;
    }
  }
  Fire(AfterScroll);
  NotifyDataSources(true);
}

// This mirrors Next: at Bof nothing is read, and a failed read keeps the first record current.
void TDBRecordDataSet::Prior() {
  CheckBrowseMode();
  Fire(BeforeScroll);
  if (!bof_) {
    if (GetRecord(*record_buffer_, TGetMode::Prior)) {
      has_record_ = true;
      eof_ = false;
    } else {
      bof_ = true;
    }
  }
  Fire(AfterScroll);
  NotifyDataSources(true);
}

// The value is 1-based, so position 2 gives 3. Before the first read (-1), it reports 1 when there
// are records, because that record is the one the next read would load.
int TDBRecordDataSet::RecNo() const {
  if (!Active()) {
    return 0;
  }
  if (cur_rec_ == -1) {
    return CursorRecordCount() > 0 ? 1 : 0;
  }
  return cur_rec_ + 1;
}

// For example, n = 3 sets the position to 2. n = 0 sets -1, so the Current step of Resync fails
// and its Next step loads position 0. When n equals RecNo(), no events fire.
void TDBRecordDataSet::SetRecNo(int n) {
  CheckBrowseMode();
  if (n < 0 || n > CursorRecordCount() || n == RecNo()) {
    return;
  }
  Fire(BeforeScroll);
  cur_rec_ = n - 1;
  Resync();
  Fire(AfterScroll);
  NotifyDataSources(true);
}

// The value is read from the bookmark bytes that GetRecord wrote into the record buffer.
std::optional<std::int32_t> TDBRecordDataSet::GetBookmark() const {
  CheckActive();
  // The buffer of a record being inserted still holds the bookmark of the record shown before.
  if (!has_record_ || state_ == dsInsert) {
    return std::nullopt;
  }
  return LoadBookmarkRecordNo(BookmarkOf(*record_buffer_));
}

// A linear search calls RecordNoAt for every position and takes the first match. The browse check
// runs before the search, so a pending edit is posted even when the bookmark is then not found. A
// failed search raises before BeforeScroll, so no scroll event fires.
void TDBRecordDataSet::GotoBookmark(std::int32_t bookmark) {
  CheckBrowseMode();
  const int count = CursorRecordCount();
  int position = -1;
  for (int i = 0; i < count; ++i) {
    if (RecordNoAt(i) == bookmark) {
      position = i;
      break;
    }
  }
  if (position < 0) {
    RaiseAccessError(TAccessMessage::BookmarkNotFound);
  }
  Fire(BeforeScroll);
  cur_rec_ = position;
  Resync();
  Fire(AfterScroll);
  NotifyDataSources(true);
}

// Resync after the storage refresh keeps the same position, or the nearest one when that record is
// gone.
void TDBRecordDataSet::Refresh() {
  CheckBrowseMode();
  Fire(BeforeRefresh);
  InternalRefresh();
  Resync();
  Fire(AfterRefresh);
  NotifyDataSources(true);
}

// The cache is keyed by the exact string asked for, so "Name" and "NAME" each get their own entry
// pointing to the same field. Misses are not cached, so an unknown name is searched for again on
// every call.
TField* TDBRecordDataSet::FindField(const std::string& name) const {
  if (const auto cached = field_cache_.find(name); cached != field_cache_.end()) {
    return cached->second;
  }
  for (const auto& field : fields_) {
    if (platform::AnsiSameText(field->FieldName(), name)) {
      field_cache_.emplace(name, field.get());
      return field.get();
    }
  }
  return nullptr;
}

TField& TDBRecordDataSet::FieldByName(const std::string& name) const {
  TField* field = FindField(name);
  if (field == nullptr) {
    RaiseAccessError(TAccessMessage::FieldNotFound, name, Name());
  }
  return *field;
}

// Values come back in the order of the names. A repeated name gives its value twice, and an
// unknown name raises through FieldByName.
std::vector<TValue> TDBRecordDataSet::FieldValuesArray(const std::string& names) const {
  std::vector<TValue> values;
  for (const std::string& name : SplitFieldNames(names)) {
    values.push_back(FieldByName(name).Value());
  }
  return values;
}

// All names are resolved and the counts compared before any value is written, so a bad name or a
// count mismatch leaves every field unchanged.
void TDBRecordDataSet::SetFieldValuesArray(const std::string& names,
                                           const std::vector<TValue>& values) {
  std::vector<TField*> fields;
  for (const std::string& name : SplitFieldNames(names)) {
    fields.push_back(&FieldByName(name));
  }
  if (fields.size() != values.size()) {
    RaiseAccessError(TAccessMessage::ValueCountMismatch, {}, Name());
  }
  for (std::size_t i = 0; i < fields.size(); ++i) {
    fields[i]->SetValue(values[i]);
  }
}

// dsInactive falls through to the default case and gives null.
TRecordBuffer* TDBRecordDataSet::CurrentRecordBuffer() const {
  switch (state_) {
    case dsBrowse:
      return has_record_ ? record_buffer_.get() : nullptr;
    case dsEdit:
    case dsInsert:
      return record_buffer_.get();
    case dsSetKey:
      return key_buffer_.get();
    case dsFilter:
      return filter_buffer_.get();
    case dsCalcFields:
      return calc_buffer_;
    default:
      return nullptr;
  }
}

// A closed dataset has already been refused by CheckActive. In dsCalcFields, the buffer being
// computed is returned.
TRecordBuffer& TDBRecordDataSet::WritableRecordBuffer() {
  CheckActive();
  // A value written in browse state would never be stored and would be lost at the next
  // re-read without a word; it is refused instead.
  TRecordBuffer* buffer = state_ == dsBrowse ? nullptr : CurrentRecordBuffer();
  if (buffer == nullptr) {
    RaiseAccessError(TAccessMessage::NotEditing, {}, Name());
  }
  return *buffer;
}

// Writes made in the key, filter or calculation states do not set modified_, so the browse check
// never posts them.
void TDBRecordDataSet::FieldChanged(TField&) {
  if (state_ == dsEdit || state_ == dsInsert) {
    modified_ = true;
  }
}

}  // namespace database::access
