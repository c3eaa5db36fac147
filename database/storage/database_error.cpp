/*
 * Keeps the one table of database message texts and builds every database error from it.
 * DatabaseMessage fills one entry with its argument, RaiseDatabaseError puts the component-name
 * prefix before that text and throws it as EDatabaseError, and RaiseDamaged is the DamagedFile
 * case of the same path.
 */
#include "database/storage/database_error.h"

#include <array>
#include <cstddef>

#include "platform/error.h"

namespace database::storage {
namespace {

using TText = platform::TMessageText<TDbMessage>;

// Each TDbMessage value has one entry here, keyed by the enum rather than by position. A `%s` in a
// text takes the single argument, and texts without one stand as written.
constexpr platform::TMessageTable kMessages(std::array{
    TText{TDbMessage::CannotOpenFile, "Cannot open file %s"},
    TText{TDbMessage::NotValidDatabase, "Database file '%s' is not a valid database"},
    TText{TDbMessage::VersionNotCompatible, "Version 1.00 is not compatible"},
    TText{TDbMessage::VersionTooHigh, "Version of database file is too High"},
    TText{TDbMessage::InvalidDatabaseName, "Invalid database name '%s'"},
    TText{TDbMessage::WaitForUnlockTimeOut, "Wait for unlock time out"},
    TText{TDbMessage::TableNotFound, "Table '%s' not found"},
    TText{TDbMessage::GeneralError, "General error"},
    TText{TDbMessage::InvalidUniqueFieldValue, "Invalid unique field value '%s'"},
    TText{TDbMessage::DamagedFile, "Database file is damaged: %s"},
    TText{TDbMessage::BlobCheckFailed, "BLOB data could not be verified after %s writes"},
    TText{TDbMessage::ReadOnlyDatabase, "Cannot modify a read-only database"},
    TText{TDbMessage::CannotCreateDatabase, "Cannot create database: %s"},
    TText{TDbMessage::DatabaseFull, "Database file cannot grow beyond 2 GiB"},
    TText{TDbMessage::RecordDeletedElsewhere, "Record %s was deleted by another process"},
});

}  // namespace

std::string DatabaseMessage(TDbMessage message, std::string_view argument) {
  return kMessages.Format(message, argument);
}

// The text is formatted first and then prefixed, so the component name never passes through the
// message table.
void RaiseDatabaseError(TDbMessage message, std::string_view argument,
                        std::string_view component_name) {
  throw EDatabaseError(
      platform::PrefixedMessage(component_name, DatabaseMessage(message, argument)));
}

// Callers pass only the place and kind of damage; the fixed wording comes from the table.
void RaiseDamaged(std::string_view what) {
  RaiseDatabaseError(TDbMessage::DamagedFile, what);
}

}  // namespace database::storage
