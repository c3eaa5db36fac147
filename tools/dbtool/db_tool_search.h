#pragma once
// dbtool's searching commands on an open cursor: the filter of `dump --filter`, `find` (the
// cursor's Locate) and `lookup` (its Lookup). Key values come as JSON in the forms `insert`
// takes; results go out in the forms `dump` prints.

#include <ostream>
#include <string>

#include "database/access/expr_parser_base.h"

namespace database::access {
class TTable;
}  // namespace database::access

namespace dbtool {

// Filters the open cursor by `expression`. Raises the parser's database error for a bad
// expression.
void FilterForDump(database::access::TTable& table, const std::string& expression,
                   database::access::TFilterOptions options);

// Locates the record whose fields `fields` (names separated by ";") hold `values_json` (one
// value, or an array with one value per field) and prints it as one JSON line. Returns false
// when there is none. Raises the database error for an unknown field, and EJsonError
// for text that is not JSON or a value of the wrong form for its field.
bool FindRecord(database::access::TTable& table, const std::string& fields,
                const std::string& values_json, bool case_insensitive, bool partial,
                std::ostream& out);

// Prints the lookup's result: null when nothing matches, the value of one result field, or
// an array of the values of several. Raises as FindRecord does.
void LookupValues(database::access::TTable& table, const std::string& fields,
                  const std::string& values_json, const std::string& result_fields,
                  std::ostream& out);

}  // namespace dbtool
