/*
 * Holds the access layer's message texts in a compile-time table and turns a message and its
 * argument into text or into a thrown database error. AccessMessage looks the text up and formats
 * it. RaiseAccessError builds on AccessMessage, adds the component-name prefix and throws
 * EDatabaseError, so callers catch the same class the storage engine throws.
 */
#include "database/access/access_error.h"

#include <array>

#include "platform/error.h"

namespace database::access {
namespace {

using TText = platform::TMessageText<TAccessMessage>;

// Holds one row for each TAccessMessage enumerator, in the enum's own order, and all 42
// enumerators appear exactly once. Because the table is constexpr, it is built at compile time and
// needs no initialisation at start-up. Adding an enumerator means adding its row here as well.
constexpr platform::TMessageTable kMessages(std::array{
    TText{TAccessMessage::DatabaseNameMissing, "Database name missing"},
    TText{TAccessMessage::InvalidSessionName, "Invalid session name %s"},
    TText{TAccessMessage::DatabaseOpen, "Cannot perform this operation on an open database"},
    TText{TAccessMessage::DatabaseClosed, "Cannot perform this operation on a closed database"},
    TText{TAccessMessage::DuplicateDatabaseName, "Duplicate database name '%s'"},
    TText{TAccessMessage::AccessDenied, "Access denied"},
    TText{TAccessMessage::FieldNotFound, "Field '%s' not found"},
    TText{TAccessMessage::DataSetOpen, "Cannot perform this operation on an open dataset"},
    TText{TAccessMessage::DataSetClosed, "Cannot perform this operation on a closed dataset"},
    TText{TAccessMessage::DataSetReadOnly, "Cannot modify a read-only dataset"},
    TText{TAccessMessage::NotEditing, "Dataset not in edit or insert mode"},
    TText{TAccessMessage::DataSetEmpty, "Cannot perform this operation on an empty dataset"},
    TText{TAccessMessage::NoRecords, "No records"},
    TText{TAccessMessage::BookmarkNotFound, "Bookmark not found"},
    TText{TAccessMessage::SessionNameMissing, "Session name missing"},
    TText{TAccessMessage::SessionActive, "Cannot perform this operation on an active session"},
    TText{TAccessMessage::DuplicateSessionName, "Duplicate session name '%s'"},
    TText{TAccessMessage::AutoSessionNameSet,
          "Cannot modify SessionName while AutoSessionName is enabled"},
    TText{TAccessMessage::AutoSessionNameTwoSessions,
          "Cannot enable AutoSessionName property with more than one session on a form or "
          "data-module"},
    TText{TAccessMessage::AutoSessionNameAddSession,
          "Cannot add a session to the form or data-module while session '%s' has "
          "AutoSessionName enabled"},
    TText{TAccessMessage::ValueCountMismatch, "Field count and value count differ"},
    TText{TAccessMessage::InvalidFloat, "'%s' is not a valid floating point value"},
    TText{TAccessMessage::InvalidInteger, "'%s' is not a valid integer value"},
    TText{TAccessMessage::InvalidBoolean, "'%s' is not a valid boolean value"},
    TText{TAccessMessage::InvalidDate, "'%s' is not a valid date"},
    TText{TAccessMessage::InvalidTime, "'%s' is not a valid time"},
    TText{TAccessMessage::InvalidDateTime, "'%s' is not a valid date and time"},
    TText{TAccessMessage::ValueOutOfRange, "Value '%s' is out of range for this field"},
    TText{TAccessMessage::InvalidConversion, "Cannot convert the value for field '%s'"},
    TText{TAccessMessage::InvalidFilterCharacter, "Invalid filter expression character: '%s'"},
    TText{TAccessMessage::UnterminatedString, "Unterminated string constant"},
    TText{TAccessMessage::UnterminatedFieldName, "Unterminated field name"},
    TText{TAccessMessage::FilterIncorrectlyTerminated, "Filter expression incorrectly terminated"},
    TText{TAccessMessage::LeftParenExpected, "'(' expected but %s found"},
    TText{TAccessMessage::RightParenExpected, "')' expected but %s found"},
    TText{TAccessMessage::RightParenOrCommaExpected, "')' or ',' expected but %s found"},
    TText{TAccessMessage::EmptyInList, "IN predicate list may not be empty"},
    TText{TAccessMessage::ExpressionExpected, "Expression expected but %s found"},
    TText{TAccessMessage::TypeMismatch, "Type mismatch in expression"},
    // Not one of the product's own messages: the bound that keeps hostile input from
    // exhausting the stack.
    TText{TAccessMessage::FilterTooDeep,
          "Filter expression nested too deeply (more than %s levels)"},
    TText{TAccessMessage::NoIndexActive, "No index currently active"},
    TText{TAccessMessage::CircularDataLink, "Circular datalinks are not allowed"},
});

}  // namespace

// The argument fills the text's %s. For example, FieldNotFound with argument Name yields Field
// 'Name' not found.
std::string AccessMessage(TAccessMessage message, std::string_view argument) {
  return kMessages.Format(message, argument);
}

void RaiseAccessError(TAccessMessage message, std::string_view argument,
                      std::string_view component_name) {
  // The message is formatted first and then prefixed with component_name. The throw is the
  // function's only exit, which matches its [[noreturn]] declaration.
  throw EDatabaseError(platform::PrefixedMessage(component_name, AccessMessage(message, argument)));
}

}  // namespace database::access
