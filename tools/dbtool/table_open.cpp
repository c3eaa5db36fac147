/*
 * Opens tables for dbtool's record commands and narrows them by filter. OpenTable sets the
 * database, table and index names before Open and hands any password over in the cursor's
 * before-open handler. It turns each engine failure into ECannotOpen. TReadOnlyTable runs it
 * beside a read-only database object of the same name, and ApplyFilterOption then filters the open
 * cursor.
 */
#include "tools/dbtool/table_open.h"

#include <algorithm>
#include <vector>

#include "database/access/access_error.h"
#include "database/storage/database_error.h"
#include "database/access/table.h"
#include "platform/code_page.h"
#include "platform/collation.h"
#include "tools/dbtool/db_tool_search.h"
#include "tools/dbtool/tool_errors.h"

namespace dbtool {

using namespace database::access;

std::string EnginePath(const std::string& path) {
  return platform::Utf8ToAnsi(path);
}

void OpenTable(TTable& table, const std::string& path, const std::string& table_name,
               const std::optional<std::string>& password,
               const std::optional<std::string>& index_name) {
  table.SetDatabaseName(path);
  table.SetTableName(platform::Utf8ToAnsi(table_name));
  if (index_name) {
    table.SetIndexName(platform::Utf8ToAnsi(*index_name));
  }
  if (password) {
    // The password is converted once and captured by value, so the handler does not depend on the
    // optional it came from.
    table.BeforeOpen = [ansi = platform::Utf8ToAnsi(*password)](TDBRecordDataSet& sender) {
      sender.SetPassword(ansi);
    };
  }
  try {
    // EAbort is caught ahead of the general handler so that a dismissed login dialog gets its own
    // message rather than the engine's text.
    table.Open();
  } catch (const EAbort&) {
    // The login dialog was dismissed: nobody typed a password.
    throw ECannotOpen("Access denied (the database is encrypted: give --password)");
  } catch (const platform::EError& error) {
    throw ECannotOpen(EngineText(error));
  }
  if (index_name) {
    // The cursor falls back to the primary index for a name it does not know; the tool
    // refuses the name instead.
    const std::vector<TIndexDef>& defs = table.IndexDefs();
    const std::string ansi = platform::Utf8ToAnsi(*index_name);
    if (std::none_of(defs.begin(), defs.end(), [&](const TIndexDef& def) {
          return platform::AnsiSameText(def.name, ansi);
        })) {
      throw ECannotOpen("no index '" + *index_name + "' in table '" + table_name + "'");
    }
  }
}

TReadOnlyTable::TReadOnlyTable(const TArgs& args) {
  NeedPositional(args, 2);
  const std::string path = EnginePath(args.positional[0]);
  // The database object takes the file's path and read-only mode before OpenTable runs, so it is
  // ready when the cursor opens.
  database_.SetDatabaseName(path);
  database_.SetReadOnly(true);
  OpenTable(table_, path, args.positional[1], args.Option("--password"), args.Option("--index"));
}

void ApplyFilterOption(TTable& table, const TArgs& args) {
  const auto expression = args.Option("--filter");
  if (!expression) {
    // The two flags only adjust a filter, so giving them without --filter is refused rather than
    // ignored.
    if (args.Flag("--case-insensitive") || args.Flag("--no-partial")) {
      throw EUsage("--case-insensitive and --no-partial go with --filter");
    }
    return;
  }
  TFilterOptions options;
  if (args.Flag("--case-insensitive")) {
    options.Include(foCaseInsensitive);
  }
  if (args.Flag("--no-partial")) {
    options.Include(foNoPartialCompare);
  }
  try {
    FilterForDump(table, *expression, options);
  } catch (const database::storage::EDatabaseError& error) {
    // Only storage errors are converted here, with the message recoded to UTF-8; other exceptions
    // pass through unchanged.
    throw ECannotOpen(platform::AnsiToUtf8(error.what()));
  }
}

}  // namespace dbtool
