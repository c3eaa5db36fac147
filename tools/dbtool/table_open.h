#pragma once
// How dbtool's record commands reach a table: the file named on the command line, opened
// through a table cursor on the default session as the wizard opens its tables.

#include <optional>
#include <string>

namespace database::access {
class TTable;
}  // namespace database::access

namespace dbtool {

// The engine path of a command-line (UTF-8) path.
std::string EnginePath(const std::string& path);

// Opens `table` of the database file `path` (an engine path) on the default session, as the
// wizard's cursors open theirs: the password goes to the database object from the cursor's
// before-open handler; without one, an encrypted file asks through the login dialog
// (platform::Dialogs()). Raises ECannotOpen for a file, table or index that cannot be opened
// and for a wrong or missing password.
void OpenTable(database::access::TTable& table, const std::string& path,
               const std::string& table_name, const std::optional<std::string>& password,
               const std::optional<std::string>& index_name);

}  // namespace dbtool
