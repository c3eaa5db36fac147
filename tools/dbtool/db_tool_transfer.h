#pragma once
// dbtool's export and import: a table's records out to, and in from, CSV (RFC 4180, a header
// line of field names, UTF-8) or JSON lines. Every value has the text form dump prints and
// insert reads (BLOB data in hexadecimal), so import reads back what export wrote.

#include <istream>
#include <ostream>

#include "tools/dbtool/command_line.h"

namespace dbtool {

// export FILE TABLE [--format csv|jsonl] [--index NAME] [--filter EXPR] [--password P]
// [--case-insensitive] [--no-partial]: the records in dump's order to `out`.
int ExportCommand(const TArgs& args, std::ostream& out, std::ostream& err);

// import FILE TABLE [--format csv|jsonl] [--password P]: appends one record per CSV record or
// JSON line of `in`, as insert appends. The first line that cannot be read or appended is
// named on `err` and ends the command with exit 2: nothing of that line is written, the
// records of the lines before it stay in the table, the lines after it are not read.
int ImportCommand(const TArgs& args, std::istream& in, std::ostream& out, std::ostream& err,
                  bool show_progress);

}  // namespace dbtool
