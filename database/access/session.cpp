/*
 * Keeps the registry of sessions and each session's database objects. The single TSessionList from
 * Sessions() owns the default session, finds sessions by name and lends out auto numbers; its
 * list_lock_ guards the session list and the numbers, while its SessionMutex serializes activation
 * and the hold taken by LockSession. Starting a session starts the default session first, and
 * stopping frees its temporary databases and disconnects the rest. OpenDatabase and CloseDatabase
 * count references, and a temporary database is freed by its session when the last reference goes
 * and no kept connection holds it.
 */
#include "database/access/session.h"

#include <algorithm>

#include "database/access/access_error.h"
#include "database/access/database.h"
#include "database/access/db_data_set.h"
#include "platform/collation.h"
#include "platform/scope_guard.h"

namespace database::access {
namespace {

// Session name given to the default session when the list is built.
constexpr const char* kDefaultSessionName = "Default";

// The session of `owner`, other than `except`, that has AutoSessionName set; or null.
TSession* AutoNamedSessionOf(const TComponent* owner, const TSession* except) {
  if (owner == nullptr) {
    return nullptr;
  }
  // Returns the first match in the owner's component order.
  for (TComponent* component : owner->Components()) {
    auto* session = dynamic_cast<TSession*>(component);
    if (session != nullptr && session != except && session->AutoSessionName()) {
      return session;
    }
  }
  return nullptr;
}

}  // namespace

// Registers with the process-wide list from Sessions().
TSession::TSession(TComponent* owner) : TSession(owner, Sessions()) {}

TSession::TSession(TComponent* owner, TSessionList& list) : TComponent(owner), list_(list) {
  // Checked before Add, so a refused session is never registered.
  if (const TSession* other = AutoNamedSessionOf(owner, this)) {
    RaiseAccessError(TAccessMessage::AutoSessionNameAddSession, other->Name());
  }
  list_.Add(*this);
}

TSession::~TSession() {
  MarkDestroying();
  try {
    SetActive(false);
  } catch (const EDatabaseError&) {
    // Stopping only frees and disconnects; a destructor has nobody to report to.
  }
  // Destroys the temporary databases this session owns, before the remaining ones are handed over.
  temporaries_.clear();
  // Database objects created by others outlive this session: they join the default session.
  if (!list_.IsDefault(this)) {
    while (!databases_.empty()) {
      TDatabase* database = databases_.back();
      databases_.pop_back();
      // The duplicate-name check could raise here, out of a destructor: a clash with a
      // database object of the default session clears the moved object's name instead.
      database->HandOverTo(list_.DefaultSession());
    }
  }
  // Frees the auto number so the next auto-named session can reuse it.
  if (auto_number_ >= 0) {
    list_.ReleaseAutoNumber(auto_number_);
  }
  list_.Remove(*this);
}

void TSession::CheckInactive() const {
  if (active_) {
    RaiseAccessError(TAccessMessage::SessionActive, {}, Name());
  }
}

void TSession::SetSessionName(const std::string& name) {
  // Refused while auto-naming is on, except from AssignAutoName, and while active. An empty name
  // skips the duplicate check, though Start later refuses it; other names clash with any other
  // session of the list, compared by AnsiSameText.
  if (auto_session_name_ && !assigning_auto_name_) {
    RaiseAccessError(TAccessMessage::AutoSessionNameSet, {}, Name());
  }
  CheckInactive();
  if (!name.empty() && list_.FindOther(name, this) != nullptr) {
    RaiseAccessError(TAccessMessage::DuplicateSessionName, name, Name());
  }
  session_name_ = name;
}

void TSession::SetActive(bool active) {
  // While streaming in, only the wanted state is recorded; DoLoaded applies it afterwards.
  if (Loading()) {
    stream_active_ = active;
    return;
  }
  if (active == active_) {
    return;
  }
  // Start and Stop run under the list's session mutex.
  const std::scoped_lock lock(list_.SessionMutex());
  if (active) {
    Start();
  } else {
    Stop();
  }
}

void TSession::DoLoaded() {
  if (stream_active_) {
    // Cleared first so the recorded state is applied only once.
    stream_active_ = false;
    SetActive(true);
  }
}

void TSession::Start() {
  // OnStartup runs first and may still set the session name that the next check requires.
  if (OnStartup) {
    OnStartup(*this);
  }
  if (session_name_.empty()) {
    RaiseAccessError(TAccessMessage::SessionNameMissing, {}, Name());
  }
  // A non-default session starts the default session first.
  if (!list_.IsDefault(this)) {
    list_.DefaultSession().SetActive(true);
  }
  // Set last, so a raise from the handler, the name check or the default session leaves the
  // session inactive.
  active_ = true;
}

void TSession::Stop() {
  // Closing a cursor may free other temporary database objects on the way: walk a snapshot
  // and skip what is gone.
  const std::vector<TDatabase*> snapshot = databases_;
  // Last added first. Temporary databases owned by a session are freed through that session;
  // others, and temporaries already being destroyed, are only disconnected.
  for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
    TDatabase* database = *it;
    if (std::find(databases_.begin(), databases_.end(), database) == databases_.end()) {
      continue;
    }
    auto* owner = dynamic_cast<TSession*>(database->Owner());
    if (database->Temporary() && !database->Destroying() && owner != nullptr) {
      owner->FreeTemporary(*database);
    } else {
      database->SetConnected(false);
    }
  }
  active_ = false;
}

void TSession::SetAutoSessionName(bool value) {
  if (value == auto_session_name_) {
    return;
  }
  // Turning it on needs an inactive session with no other session under the same owner; the lowest
  // free number is taken and the name assigned at once. Turning it off returns the number and
  // keeps the current session name.
  if (value) {
    CheckInactive();
    if (Owner() != nullptr) {
      for (TComponent* component : Owner()->Components()) {
        if (component != this && dynamic_cast<TSession*>(component) != nullptr) {
          RaiseAccessError(TAccessMessage::AutoSessionNameTwoSessions, {}, Name());
        }
      }
    }
    {
      const std::scoped_lock lock(list_.SessionMutex());
      auto_number_ = list_.TakeAutoNumber();
    }
    auto_session_name_ = true;
    AssignAutoName();
  } else {
    const std::scoped_lock lock(list_.SessionMutex());
    if (auto_number_ >= 0) {
      list_.ReleaseAutoNumber(auto_number_);
      auto_number_ = -1;
    }
    auto_session_name_ = false;
  }
}

void TSession::AssignAutoName() {
  {
    assigning_auto_name_ = true;
    const platform::TScopeGuard done([this] { assigning_auto_name_ = false; });
    // The component name, "_" and the number plus one: "Session1" holding number 0 becomes
    // "Session1_1". The flag lets SetSessionName pass its auto-naming check, and the guard clears
    // it even when that raises.
    SetSessionName(Name() + "_" + std::to_string(auto_number_ + 1));
  }
  if (Owner() == nullptr) {
    return;
  }
  // Then moves the owner's data sets and database objects whose session name differs onto the new
  // one.
  for (TComponent* component : Owner()->Components()) {
    if (auto* data_set = dynamic_cast<TDBDataSet*>(component)) {
      if (!platform::AnsiSameText(data_set->SessionName(), session_name_)) {
        data_set->SetSessionName(session_name_);
      }
    } else if (auto* database = dynamic_cast<TDatabase*>(component)) {
      if (!platform::AnsiSameText(database->SessionName(), session_name_)) {
        database->SetSessionName(session_name_);
      }
    }
  }
}

// Renaming an auto-named session renames its session as well.
void TSession::SetName(const std::string& name) {
  TComponent::SetName(name);
  if (auto_session_name_) {
    AssignAutoName();
  }
}

// An unnamed database matches only an empty name, and only when temporary; named ones compare by
// AnsiSameText. The first match in databases_ wins.
TDatabase* TSession::FindDatabase(const std::string& name) const {
  for (TDatabase* database : databases_) {
    if (database->DatabaseName().empty()) {
      if (database->Temporary() && name.empty()) {
        return database;
      }
    } else if (platform::AnsiSameText(database->DatabaseName(), name)) {
      return database;
    }
  }
  return nullptr;
}

TDatabase& TSession::OpenDatabase(const std::string& name, storage::TDBMediumType medium,
                                  bool counted) {
  const TSessionLockGuard lock(*this);
  TDatabase* database = FindDatabase(name);
  TDatabase* created = nullptr;
  // A temporary database made here goes again when it cannot be connected.
  platform::TScopeGuard free_created([this, &created] {
    if (created != nullptr) {
      FreeTemporary(*created);
    }
  });
  // An unknown name creates a temporary database owned by temporaries_, given the session's
  // keep-connection setting.
  if (database == nullptr) {
    temporaries_.push_back(std::make_unique<TDatabase>(this));
    created = temporaries_.back().get();
    created->SetTemporary(true);
    created->SetMediumType(medium);
    created->SetDatabaseName(name);
    created->SetKeepConnection(keep_connections_);
    database = created;
  }
  database->SetConnected(true);
  // A counted open takes a reference that CloseDatabase later releases.
  if (counted) {
    database->AddRef();
  }
  // Reached only after connecting succeeded; a database found rather than created is never freed
  // here.
  free_created.Dismiss();
  return *database;
}

void TSession::CloseDatabase(TDatabase& database) {
  // Drops one reference; nothing more happens while references remain or the database keeps its
  // connection. A persistent database is then disconnected and a temporary one freed by its owning
  // session, unless it is mid-disconnect or being destroyed.
  database.Release();
  if (database.RefCount() != 0 || database.KeepConnection()) {
    return;
  }
  if (!database.Temporary()) {
    database.SetConnected(false);
  } else if (database.Disconnecting()) {
    // Disconnected directly while its cursors were open: freed once the disconnect is done.
    database.FreeAfterDisconnect();
  } else if (!database.Destroying()) {
    if (auto* owner = dynamic_cast<TSession*>(database.Owner())) {
      owner->FreeTemporary(database);
    }
  }
}

void TSession::AddDatabase(TDatabase& database) {
  // Adds once; a repeated add is ignored.
  if (std::find(databases_.begin(), databases_.end(), &database) == databases_.end()) {
    databases_.push_back(&database);
  }
}

void TSession::RemoveDatabase(TDatabase& database) {
  std::erase(databases_, &database);
}

void TSession::FreeTemporary(TDatabase& database) {
  const auto it = std::find_if(temporaries_.begin(), temporaries_.end(),
                               [&](const auto& owned) { return owned.get() == &database; });
  // Does nothing for a database this session does not own. The entry is erased before the object
  // is destroyed, so code run by its destructor already sees temporaries_ without it.
  if (it == temporaries_.end()) {
    return;
  }
  std::unique_ptr<TDatabase> freed = std::move(*it);
  temporaries_.erase(it);
  freed.reset();
}

void TSession::LockSession() {
  // Counted per session: only the outermost call takes the session mutex and starts an inactive
  // session, and the mutex stays held until the matching outermost UnlockSession. If starting
  // raises, the guard unlocks and the depth stays 0.
  if (lock_depth_ == 0) {
    list_.SessionMutex().lock();
    if (!active_) {
      platform::TScopeGuard unlock([this] { list_.SessionMutex().unlock(); });
      SetActive(true);
      unlock.Dismiss();
    }
  }
  ++lock_depth_;
}

void TSession::UnlockSession() {
  // An unlock with no lock held is ignored.
  if (lock_depth_ == 0) {
    return;
  }
  --lock_depth_;
  if (lock_depth_ == 0) {
    list_.SessionMutex().unlock();
  }
}

TSessionList::TSessionList() {
  // The default session is given this list directly: its one-argument constructor would call
  // Sessions(), whose static is this object still under construction. Its constructor adds it to
  // sessions_.
  default_session_.reset(new TSession(nullptr, *this));
  default_raw_ = default_session_.get();
  default_session_->SetSessionName(kDefaultSessionName);
}

TSessionList::~TSessionList() {
  // Destroyed explicitly here, while the list's members that its destructor uses still exist.
  default_session_.reset();
}

TSession* TSessionList::FindSession(const std::string& name) {
  // An empty name means the default session, returned without taking the lock.
  if (name.empty()) {
    return default_session_.get();
  }
  const std::scoped_lock lock(list_lock_);
  for (TSession* session : sessions_) {
    if (platform::AnsiSameText(session->SessionName(), name)) {
      return session;
    }
  }
  return nullptr;
}

TSession& TSessionList::FindSessionOrFail(const std::string& name) {
  TSession* session = FindSession(name);
  if (session == nullptr) {
    RaiseAccessError(TAccessMessage::InvalidSessionName, name);
  }
  return *session;
}

TSession* TSessionList::FindOther(const std::string& name, const TSession* except) {
  const std::scoped_lock lock(list_lock_);
  for (TSession* session : sessions_) {
    if (session != except && platform::AnsiSameText(session->SessionName(), name)) {
      return session;
    }
  }
  return nullptr;
}

std::size_t TSessionList::Count() {
  const std::scoped_lock lock(list_lock_);
  return sessions_.size();
}

int TSessionList::TakeAutoNumber() {
  const std::scoped_lock lock(list_lock_);
  // Lowest free number first: with 0 and 1 taken and 0 released, the next call gets 0; with none
  // free, a new one is appended.
  for (std::size_t n = 0; n < auto_numbers_.size(); ++n) {
    if (!auto_numbers_[n]) {
      auto_numbers_[n] = true;
      return static_cast<int>(n);
    }
  }
  auto_numbers_.push_back(true);
  return static_cast<int>(auto_numbers_.size() - 1);
}

void TSessionList::ReleaseAutoNumber(int number) {
  const std::scoped_lock lock(list_lock_);
  // Numbers out of range, including -1, are ignored.
  if (number >= 0 && static_cast<std::size_t>(number) < auto_numbers_.size()) {
    auto_numbers_[static_cast<std::size_t>(number)] = false;
  }
}

void TSessionList::Add(TSession& session) {
  const std::scoped_lock lock(list_lock_);
  sessions_.push_back(&session);
}

void TSessionList::Remove(TSession& session) {
  const std::scoped_lock lock(list_lock_);
  std::erase(sessions_, &session);
}

TSessionList& Sessions() {
  // Built on the first call and destroyed at program exit.
  static TSessionList list;
  return list;
}

TSession& Session() {
  return Sessions().DefaultSession();
}

}  // namespace database::access
