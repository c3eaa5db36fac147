#pragma once
// dbtool's commands that change records in place: `update` (new values for the fields named
// in a JSON object, on every record a filter passes) and `delete` (every record a filter
// passes). Both go through a table cursor on the default session, as insert does, so that
// every write is the engine's modify or delete with its uniqueness checks and write order.

#include <ostream>

#include "tools/dbtool/command_line.h"

namespace dbtool {

// update FILE TABLE --filter EXPR --set JSON [--password P] [--dry-run] [--case-insensitive]
// [--no-partial]. Prints the count of records changed. A unique key the new values would
// repeat stops the command at that record (named on `err`, exit 1); the records before it
// keep their new values, no record after it is touched. A bad filter or --set (not an
// object, an unknown field, a value its field cannot take) changes nothing: EUsage or
// ECannotOpen.
int UpdateCommand(const TArgs& args, std::ostream& out, std::ostream& err, bool show_progress);

// delete FILE TABLE --filter EXPR [--password P] [--dry-run] [--case-insensitive]
// [--no-partial]. Prints the count of records deleted.
int DeleteCommand(const TArgs& args, std::ostream& out, std::ostream& err, bool show_progress);

}  // namespace dbtool
