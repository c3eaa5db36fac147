#pragma once
// How dbtool's record commands reach a table: the file named on the command line, opened
// through a table cursor on the default session as the wizard opens its tables, and the
// records a command works on chosen by its --filter.

#include <optional>
#include <string>

#include "database/access/database.h"
#include "database/access/table.h"
#include "tools/dbtool/command_line.h"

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

// The cursor of a command that only reads: FILE and TABLE are the first two positional
// arguments, with --password and --index. A read-only database object of the file's name
// serves the cursor, so that a file the user may only read opens as well.
class TReadOnlyTable final {
 public:
  explicit TReadOnlyTable(const TArgs& args);
  TReadOnlyTable(const TReadOnlyTable&) = delete;
  TReadOnlyTable& operator=(const TReadOnlyTable&) = delete;

  database::access::TTable& Table() { return table_; }

 private:
  // Declared before the cursor, which must close first.
  database::access::TDatabase database_{nullptr};
  database::access::TTable table_{nullptr};
};

// Applies --filter to the open cursor, with --case-insensitive and --no-partial: its order
// then holds exactly the records that pass. Without --filter those two flags are a usage
// error (EUsage). An expression that does not parse raises ECannotOpen with the engine's
// message, before any record is touched.
void ApplyFilterOption(database::access::TTable& table, const TArgs& args);

}  // namespace dbtool
