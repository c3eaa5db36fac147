#pragma once
// The one error kind of the database storage and access layers, its silent-abort companion,
// and the table of their message texts. Every database message is raised through
// RaiseDatabaseError so that the texts live in one place and the component-name prefix is
// applied the same way everywhere.

#include <string>
#include <string_view>

#include "platform/error.h"

namespace database::storage {

// A database error: the text is meant for the operator as it stands.
class EDatabaseError : public platform::EError {
 public:
  explicit EDatabaseError(const std::string& message) : EError(message) {}
};

// Ends an operation without any message (the operator cancelled the login dialog). It is not
// an EDatabaseError, so handlers that report database errors never show it.
class EAbort final : public platform::EError {
 public:
  EAbort() : EError("Operation aborted") {}
};

// The message texts, each written once in the table of database_error.cpp; `%s` there stands
// for the one argument of RaiseDatabaseError.
enum class TDbMessage {
  CannotOpenFile,
  NotValidDatabase,
  VersionNotCompatible,
  VersionTooHigh,
  InvalidDatabaseName,
  WaitForUnlockTimeOut,
  TableNotFound,
  GeneralError,
  InvalidUniqueFieldValue,
  DamagedFile,
  BlobCheckFailed,
  ReadOnlyDatabase,
  CannotCreateDatabase,
  DatabaseFull,
  RecordDeletedElsewhere,
};

// The message with `argument` in place of its placeholder (the message as it stands when it
// has none).
std::string DatabaseMessage(TDbMessage message, std::string_view argument = {});

[[noreturn]] void RaiseDatabaseError(TDbMessage message, std::string_view argument = {},
                                     std::string_view component_name = {});

// Shorthand for a damaged file: "Database file is damaged: <what>".
[[noreturn]] void RaiseDamaged(std::string_view what);

}  // namespace database::storage
