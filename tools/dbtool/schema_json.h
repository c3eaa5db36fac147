#pragma once
// dbtool's schema JSON: the tables a `create` schema file describes (fields with their type
// names, indexes with their option names and key fields), and the lines `schema` prints for
// a table of an open file.

#include <ostream>
#include <string>

#include "database/storage/database_creator.h"
#include "database/storage/table_io.h"
#include "tools/dbtool/json_value.h"

namespace dbtool {

// Reads and parses the JSON file `path`. Raises ECannotOpen when it cannot be read or is not
// JSON.
TJson ReadJsonFile(const std::string& path);
// The table one entry of a schema's "tables" array describes. Raises EUsage for an unknown
// type or index option or a key that names no field, EJsonError for a value of the wrong kind.
database::storage::TNewTableDef TableFromJson(const TJson& json);
// One JSON line per field, then one per index, of the open table `table`.
void WriteSchemaLines(const database::storage::TTableIO& table, std::ostream& out);

}  // namespace dbtool
