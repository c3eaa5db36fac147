#pragma once
// The message table of the access layer (database objects, sessions, cursors and fields) and
// the one helper that raises them. The error kind is the storage engine's database error, so
// that callers catch one class for both layers; the component-name prefix is applied here.

#include <string>
#include <string_view>

#include "database/storage/database_error.h"

namespace database::access {

using storage::EAbort;
using storage::EDatabaseError;

// The message texts, each written once in the table of access_error.cpp; `%s` there stands
// for the one argument of RaiseAccessError.
enum class TAccessMessage {
  DatabaseNameMissing,
  InvalidSessionName,
  DatabaseOpen,
  DatabaseClosed,
  DuplicateDatabaseName,
  AccessDenied,
  FieldNotFound,
  DataSetOpen,
  DataSetClosed,
  DataSetReadOnly,
  NotEditing,
  DataSetEmpty,
  NoRecords,
  BookmarkNotFound,
  SessionNameMissing,
  SessionActive,
  DuplicateSessionName,
  AutoSessionNameSet,
  AutoSessionNameTwoSessions,
  AutoSessionNameAddSession,
  ValueCountMismatch,
  InvalidFloat,
  InvalidInteger,
  InvalidBoolean,
  InvalidDate,
  InvalidTime,
  InvalidDateTime,
  ValueOutOfRange,
  InvalidConversion,
  InvalidFilterCharacter,
  UnterminatedString,
  UnterminatedFieldName,
  FilterIncorrectlyTerminated,
  LeftParenExpected,
  RightParenExpected,
  RightParenOrCommaExpected,
  EmptyInList,
  ExpressionExpected,
  TypeMismatch,
  FilterTooDeep,
  NoIndexActive,
  CircularDataLink,
};

std::string AccessMessage(TAccessMessage message, std::string_view argument = {});

// Raises the database error with the message, prefixed by `component_name` and ": " when the
// name is not empty.
[[noreturn]] void RaiseAccessError(TAccessMessage message, std::string_view argument = {},
                                   std::string_view component_name = {});

}  // namespace database::access
