/*
 * Opens and closes one database file through the file reader, builds the table readers and table
 * definitions from the file's table list, and keeps the session binding, the password check and
 * the registered cursors in step. SetConnected is the single entry point: while loading it only
 * remembers a request, which DoLoaded replays; otherwise it calls Connect or Disconnect. Connect
 * binds to the named session, opens the file and derives CanAccess from the encryption flag and
 * the stored password. Disconnect closes every registered cursor before freeing the readers they
 * point at.
 */
#include "database/access/database.h"

#include <algorithm>
#include <exception>

#include "database/access/access_error.h"
#include "database/access/db_data_set.h"
#include "database/access/db_login_form.h"
#include "database/access/db_record_data_set.h"
#include "database/access/session.h"
#include "platform/collation.h"
#include "platform/scope_guard.h"
#include "platform/secure_wipe.h"

namespace database::access {
namespace {

// The session that `owner` is, or a session of `owner` with AutoSessionName set, or the
// default session.
TSession& InitialSession(TComponent* owner) {
  // A session owner wins outright; otherwise the first session in the owner's registration order
  // that has AutoSessionName set is taken, and failing that the default session.
  if (auto* session = dynamic_cast<TSession*>(owner)) {
    return *session;
  }
  if (owner != nullptr) {
    for (TComponent* component : owner->Components()) {
      auto* session = dynamic_cast<TSession*>(component);
      if (session != nullptr && session->AutoSessionName()) {
        return *session;
      }
    }
  }
  return Session();
}

}  // namespace

TDatabase::TDatabase(TComponent* owner) : TComponent(owner), session_(&InitialSession(owner)) {
  // Copied from the bound session so that SessionName reflects the initial binding.
  session_name_ = session_->SessionName();
  session_->AddDatabase(*this);
  flush_timer_.SetEnabled(false);
  flush_timer_.SetInterval(auto_flush_interval_);
  flush_timer_.OnTimer = [this] { FlushTimerTick(); };
}

TDatabase::~TDatabase() {
  MarkDestroying();
  session_->RemoveDatabase(*this);
  try {
    // MarkDestroying has already run, so this disconnect never frees the object through
    // FreeTemporary, even when the session asked for it.
    SetConnected(false);
  } catch (const platform::EError&) {
    // A disconnect handler raised; the file reader is closed all the same below.
  }
  // The table readers hold the file reader by reference, so they are released before it.
  table_ios_.clear();
  file_io_.reset();
  flush_timer_.SetEnabled(false);
  platform::SecureWipe(password_);
}

void TDatabase::CheckInactive() const {
  // Tests the reader rather than Connected(), so changes are also refused during Disconnect, where
  // connected_ is already false but the reader still exists.
  if (file_io_ != nullptr) {
    RaiseAccessError(TAccessMessage::DatabaseOpen, {}, Name());
  }
}

void TDatabase::CheckConnected() const {
  if (!Connected()) {
    RaiseAccessError(TAccessMessage::DatabaseClosed, {}, Name());
  }
}

void TDatabase::SetDatabaseName(const std::string& name) {
  if (name == database_name_) {
    return;
  }
  CheckInactive();
  // May free an unused temporary database of the same name in the session instead of raising.
  CheckDuplicateName(name);
  database_name_ = name;
}

void TDatabase::SetFileName(const std::string& name) {
  CheckInactive();
  file_name_ = name;
}

void TDatabase::SetMediumType(TDBMediumType medium) {
  if (medium == medium_type_) {
    return;
  }
  CheckInactive();
  medium_type_ = medium;
  // Iterates over a copy so that changes to clients_ made while a cursor applies the medium do not
  // invalidate the loop; only record cursors receive it.
  for (TDBDataSet* client : std::vector<TDBDataSet*>(clients_)) {
    if (auto* cursor = dynamic_cast<TDBRecordDataSet*>(client)) {
      cursor->SetMediumType(medium);
    }
  }
}

void TDatabase::SetExclusive(bool exclusive) {
  CheckInactive();
  exclusive_ = exclusive;
}

void TDatabase::SetReadOnly(bool read_only) {
  CheckInactive();
  read_only_ = read_only;
}

void TDatabase::SetKeepConnection(bool keep) {
  if (keep == keep_connection_) {
    return;
  }
  keep_connection_ = keep;
  // Dropping KeepConnection disconnects at once only while no cursor counts a use; with a count
  // above 0 the connection stays.
  if (!keep && ref_count_ == 0) {
    SetConnected(false);
  }
}

void TDatabase::SetSessionName(const std::string& name) {
  // While loading, the name is stored unchecked and no binding happens; Connect binds later with
  // required set.
  if (Loading()) {
    session_name_ = name;
    return;
  }
  CheckInactive();
  // CheckInactive comes before the equality test, so even an unchanged name raises on an open
  // database.
  if (name == session_name_) {
    return;
  }
  session_name_ = name;
  // session_name_ keeps the new name even when no session matches and the old binding stays.
  BindToSession(false);
}

void TDatabase::SetAutoFlush(bool auto_flush) {
  if (auto_flush == auto_flush_) {
    return;
  }
  auto_flush_ = auto_flush;
  if (auto_flush_) {
    flush_timer_.SetInterval(auto_flush_interval_);
  }
  flush_timer_.SetEnabled(auto_flush_);
}

void TDatabase::SetAutoFlushInterval(int interval_ms) {
  if (interval_ms == auto_flush_interval_) {
    return;
  }
  auto_flush_interval_ = interval_ms;
  // While the timer is disabled, the new value is applied by SetAutoFlush when auto-flush is
  // turned on.
  if (flush_timer_.Enabled()) {
    flush_timer_.SetInterval(interval_ms);
  }
}

void TDatabase::FlushTimerTick() {
  // Connected() is checked first, so a null reader is never dereferenced.
  if (Connected() && !file_io_->IsFlushed()) {
    file_io_->Flush();
  }
}

void TDatabase::SetConnected(bool connected) {
  if (Loading()) {
    // Only a request to connect is remembered; a false read while loading leaves the flag
    // unchanged.
    if (connected) {
      stream_connected_ = true;
    }
    return;
  }
  if (connected == Connected()) {
    return;
  }
  if (connected) {
    Connect();
    return;
  }
  // Reset before Disconnect, so only a FreeAfterDisconnect call made during this disconnect
  // counts.
  free_after_disconnect_ = false;
  Disconnect();
  // No member may be touched after FreeTemporary, which is why nothing follows it.
  if (free_after_disconnect_ && temporary_ && !Destroying()) {
    free_after_disconnect_ = false;
    if (auto* owner = dynamic_cast<TSession*>(Owner())) {
      owner->FreeTemporary(*this);  // this object is gone after the call
    }
  }
}

void TDatabase::HandOverTo(TSession& session) noexcept {
  session_->RemoveDatabase(*this);
  session_ = &session;
  session_name_.clear();
  // An empty name skips the lookup. Example: moving "Main" into a session that already holds
  // another "Main" clears this object's name, so lookups keep finding the resident one.
  const TDatabase* other = database_name_.empty() ? nullptr : session.FindDatabase(database_name_);
  if (other != nullptr && other != this) {
    database_name_.clear();
  }
  session_->AddDatabase(*this);
}

void TDatabase::DoLoaded() {
  if (stream_connected_) {
    // Cleared before connecting, so a connect that raises does not leave the request pending for a
    // later Loaded.
    stream_connected_ = false;
    SetConnected(true);
  }
}

void TDatabase::BindToSession(bool required) {
  TSession* target = required ? &Sessions().FindSessionOrFail(session_name_)
                              : Sessions().FindSession(session_name_);
  if (target == nullptr) {
    return;
  }
  // Binding to the same session skips re-registration and the duplicate check.
  if (target != session_) {
    session_->RemoveDatabase(*this);
    session_ = target;
    session_->AddDatabase(*this);
    try {
      // The object is already registered in the new session; on a duplicate it stays there under
      // an empty name and the error propagates.
      CheckDuplicateName(database_name_);
    } catch (const EDatabaseError&) {
      database_name_.clear();
      throw;
    }
  }
  // Only the required mode starts the session, and it does so even when the binding did not
  // change.
  if (required) {
    session_->SetActive(true);
  }
}

void TDatabase::CheckDuplicateName(const std::string& name) {
  if (name.empty()) {
    return;
  }
  TDatabase* other = session_->FindDatabase(name);
  if (other == nullptr || other == this) {
    return;
  }
  // Example: an existing temporary object with RefCount 0 is freed; a non-temporary one, or a
  // temporary one with RefCount 1, raises the duplicate error.
  if (!other->Temporary() || other->RefCount() != 0) {
    RaiseAccessError(TAccessMessage::DuplicateDatabaseName, name);
  }
  // A temporary database object nobody uses gives way to this one.
  if (auto* owner = dynamic_cast<TSession*>(other->Owner())) {
    // `other` is gone after the call.
    owner->FreeTemporary(*other);
  }
}

void TDatabase::WireProgress() {
  // Each callback checks the public event when it fires, so events may be assigned or cleared
  // after connecting.
  file_io_->Codec().SetOnCompressProgress([this](int percent) {
    if (OnCompressProgress) {
      OnCompressProgress(*this, percent);
    }
  });
  file_io_->Codec().SetOnUncompressProgress([this](int percent) {
    if (OnUncompressProgress) {
      OnUncompressProgress(*this, percent);
    }
  });
  file_io_->Codec().SetOnEncryptProgress([this](int percent) {
    if (OnEncryptProgress) {
      OnEncryptProgress(*this, percent);
    }
  });
  file_io_->Codec().SetOnDecryptProgress([this](int percent) {
    if (OnDecryptProgress) {
      OnDecryptProgress(*this, percent);
    }
  });
}

void TDatabase::Connect() {
  if (BeforeConnect) {
    BeforeConnect(*this);
  }
  // A temporary database may connect without a name; it then opens file_name_.
  if (database_name_.empty() && !temporary_) {
    RaiseAccessError(TAccessMessage::DatabaseNameMissing, {}, Name());
  }
  BindToSession(true);
  if (file_io_ == nullptr) {
    // An existing reader is reused.
    file_io_ = std::make_unique<storage::TDBFileIO>();
  }
  // The lock rule is read from the session at each lock, so that changes apply at once.
  file_io_->SetLockRetrySource([this] { return session_->LockRetryRule(); });
  WireProgress();
  {
    // A file reader that could not open goes again, whatever it held.
    platform::TScopeGuard drop_reader([this] {
      file_io_->Close();
      file_io_.reset();
    });
    // If Open raises, the guard closes and drops the reader, so Connected stays false and
    // CheckInactive passes again.
    file_io_->Open(FileNameToOpen(), medium_type_, 0,
                   read_only_ ? platform::TFileAccess::Read : platform::TFileAccess::ReadWrite,
                   exclusive_ ? platform::TFileShare::Exclusive : platform::TFileShare::DenyNone);
    drop_reader.Dismiss();
  }
  connected_ = true;
  // An unencrypted file is readable at once; an encrypted one stays unreadable until a stored or
  // later password verifies.
  can_access_ = !file_io_->Encrypted();
  if (file_io_->Encrypted() && password_set_) {
    can_access_ = file_io_->VerifyPassword(password_);
  }
  std::vector<std::string> names;
  file_io_->ListTableNames(names);
  table_defs_.Clear();
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Example: names {"A", "B"} give the definitions (A, 0) and (B, 1); the index is the position
    // in file order.
    table_defs_.Add(storage::TTableDef{names[i], static_cast<std::int32_t>(i)});
  }
  table_ios_.clear();
  for (const std::string& name : names) {
    auto table_io = std::make_unique<storage::TTableIO>(*file_io_);
    table_io->SetTableName(name);
    table_ios_.push_back(std::move(table_io));
  }
  if (AfterConnect) {
    AfterConnect(*this);
  }
}

void TDatabase::Disconnect() {
  if (BeforeDisconnect) {
    BeforeDisconnect(*this);
  }
  // Stays true while the cursors close, so Disconnecting() reports the disconnect to whoever a
  // close reaches.
  disconnecting_ = true;
  // The file closes first; the reader object itself goes with the table readers, after the
  // cursors that point at both have closed.
  file_io_->Close();
  connected_ = false;
  // Every cursor is closed, also after a close handler raised: none may keep pointing at
  // the table readers freed below. The first such error is raised once the disconnect is done.
  std::exception_ptr close_error;
  while (!clients_.empty()) {
    // Erasing after each close removes the client even when CloseForDatabase did not unregister
    // it, so the loop always ends.
    TDBDataSet* client = clients_.back();
    try {
      client->CloseForDatabase();
    } catch (...) {
      if (!close_error) {
        close_error = std::current_exception();
      }
    }
    std::erase(clients_, client);
  }
  disconnecting_ = false;
  // All cursors are closed, so no counted use remains.
  ref_count_ = 0;
  can_access_ = false;
  platform::SecureWipe(password_);
  password_set_ = false;
  table_ios_.clear();
  table_defs_.Clear();
  file_io_.reset();
  // Rethrown only after every cleanup step, so AfterDisconnect is skipped and the caller's
  // free-after-disconnect step is not reached.
  if (close_error) {
    std::rethrow_exception(close_error);
  }
  if (AfterDisconnect) {
    AfterDisconnect(*this);
  }
}

void TDatabase::SetPassword(const std::string& password) {
  // The old password is wiped before it is overwritten.
  platform::SecureWipe(password_);
  password_ = password;
  password_set_ = true;
  // When disconnected, the password is only stored; Connect verifies it.
  if (Connected()) {
    can_access_ = file_io_->VerifyPassword(password);
  }
}

void TDatabase::CheckCanAccess() {
  if (can_access_) {
    return;
  }
  if (password_set_) {
    // Verifies the stored password again; a wrong one ends in "Access denied" without showing the
    // dialog.
    SetPassword(password_);
  } else {
    std::string password;
    // A false result from the dialog means it was cancelled.
    if (!LoginDialog(FileNameToOpen(), password)) {
      throw EAbort();
    }
    SetPassword(password);
  }
  if (!can_access_) {
    RaiseAccessError(TAccessMessage::AccessDenied);
  }
}

storage::TTableIO* TDatabase::FindTableIO(const std::string& table_name) {
  for (const auto& table_io : table_ios_) {
    // Comparison ignores letter case; the first reader in file order wins.
    if (platform::AnsiSameText(table_io->TableName(), table_name)) {
      return table_io.get();
    }
  }
  return nullptr;
}

std::vector<std::string> TDatabase::TableNames() const {
  std::vector<std::string> names;
  if (Connected()) {
    // Reads the list from the file on each call, not from the table readers.
    file_io_->ListTableNames(names);
  }
  return names;
}

void TDatabase::RegisterClient(TComponent* client) {
  auto* cursor = dynamic_cast<TDBDataSet*>(client);
  // Components that are not cursors, and cursors already registered, are ignored.
  if (cursor != nullptr && std::find(clients_.begin(), clients_.end(), cursor) == clients_.end()) {
    clients_.push_back(cursor);
  }
}

void TDatabase::UnregisterClient(TComponent* client) {
  auto* cursor = dynamic_cast<TDBDataSet*>(client);
  if (cursor != nullptr) {
    std::erase(clients_, cursor);
  }
}

bool TDatabase::Encrypted() const {
  CheckConnected();
  return file_io_->Encrypted();
}

bool TDatabase::Compressed() const {
  CheckConnected();
  return file_io_->Compressed();
}

bool TDatabase::CRC32Check() const {
  CheckConnected();
  return file_io_->CRC32Check();
}

}  // namespace database::access
