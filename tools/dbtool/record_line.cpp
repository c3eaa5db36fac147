/*
 * Parses the line as a JSON object and writes each member into the table field whose name matches
 * the key after conversion from UTF-8 to the engine's code page.
 */
#include "tools/dbtool/record_line.h"

#include <string>

#include "database/access/field.h"
#include "database/access/table.h"
#include "platform/code_page.h"
#include "tools/dbtool/field_json.h"
#include "tools/dbtool/json_value.h"

namespace dbtool {

void ReadRecordLine(std::string_view line, database::access::TTable& table) {
  TJson record;
  try {
    record = ParseJson(line);
  } catch (const EJsonNumberRange& error) {
    if (error.Member().empty()) {
      throw;
    }
    // The member that holds an oversized number is a field name here, so the message names that
    // field.
    throw EJsonError("field '" + error.Member() + "': " + error.Number() + " is out of range");
  }
  for (const auto& [key, value] : Members(record)) {
    database::access::TField* field = table.FindField(platform::Utf8ToAnsi(key));
    if (field == nullptr) {
      throw EJsonError("no field '" + key + "'");
    }
    JsonToField(value, *field);
  }
}

}  // namespace dbtool
