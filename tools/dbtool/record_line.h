#pragma once
// One input line of `dbtool insert`: the field values of one record, read into a table
// cursor's current record. The fuzz target of the line reader calls the same function.

#include <string_view>

namespace database::access {
class TTable;
}  // namespace database::access

namespace dbtool {

// Reads `line`, which must be one JSON object and nothing else (a NUL byte included), and
// writes each member into the field of that name of `table`'s current record (in insert or
// edit state), in the forms of field_json.h. Raises EJsonError (UTF-8, quoting the input)
// when the line is not such an object, names no field of the table, or holds a value the
// field cannot take; a number out of a field's range (one beyond a double's included) names
// the field. Fields written before the refusal keep their new values: the caller drops the
// record.
void ReadRecordLine(std::string_view line, database::access::TTable& table);

}  // namespace dbtool
