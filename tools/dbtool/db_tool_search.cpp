/*
 * Implements dump's filter, `find` and `lookup` on an open cursor. Key values arrive as JSON, are
 * written into the named fields while the cursor is in key state (held by TKeyState), and are read
 * back as TValues so each has its field's own type; those values go to Locate or Lookup. A located
 * record prints as one JSON object of all its fields. Lookup results go back through the key
 * buffer the same way, so they print in the forms dump uses.
 */
#include "tools/dbtool/db_tool_search.h"

#include <vector>

#include "database/access/field.h"
#include "database/access/field_names.h"
#include "database/access/table.h"
#include "platform/code_page.h"
#include "tools/dbtool/field_json.h"
#include "tools/dbtool/json_value.h"

namespace dbtool {

using namespace database::access;
namespace storage = database::storage;
namespace {

// Leaves the cursor's key state in every case.
class TKeyState final {
 public:
  // SetKey comes before any field write, so the JSON values land in the key buffer; the
  // destructor's Cancel also runs when JsonToField or FieldToJson throws.
  explicit TKeyState(TTable& table) : table_(table) { table_.SetKey(); }
  ~TKeyState() { table_.Cancel(); }
  TKeyState(const TKeyState&) = delete;
  TKeyState& operator=(const TKeyState&) = delete;

 private:
  TTable& table_;
};

// The fields named and their values, read from JSON through the fields themselves (in the
// cursor's key buffer), so that each value takes the form its field's type reads.
std::vector<TValue> KeyValues(TTable& table, const std::string& fields,
                              const std::string& values_json) {
  const TJson json = ParseJson(values_json);
  TJson::array_t items;
  // A lone value counts as a one-item list, so for a single field `5` and `[5]` mean the same.
  if (json.is_array()) {
    items = Items(json);
  } else {
    items.push_back(json);
  }
  std::vector<TField*> targets;
  for (const std::string& name : SplitFieldNames(platform::Utf8ToAnsi(fields))) {
    targets.push_back(&table.FieldByName(name));
  }
  // Items beyond the field count are ignored, and too few raise. For example, fields "A;B" with
  // "[1]" gives "--values: 2 values needed".
  if (items.size() < targets.size()) {
    throw EDatabaseError("--values: " + std::to_string(targets.size()) + " value" +
                         (targets.size() == 1 ? "" : "s") + " needed");
  }
  std::vector<TValue> values;
  // Key state opens only after every name has resolved and the count has been checked.
  const TKeyState key(table);
  for (std::size_t i = 0; i < targets.size(); ++i) {
    JsonToField(items[i], *targets[i]);
    // The value is read back right after it is written, so it carries the field's conversion (a
    // JSON integer for a float field comes back as that field's value).
    values.push_back(targets[i]->Value());
  }
  return values;
}

// One object keyed by the UTF-8 field names, in the table's field order; the same shape export's
// jsonl lines use.
TJson RecordJson(TTable& table) {
  TJson line = TJson::object();
  for (std::size_t f = 0; f < table.FieldCount(); ++f) {
    TField& field = table.Fields(f);
    line[platform::AnsiToUtf8(field.FieldName())] = FieldToJson(field);
  }
  return line;
}

}  // namespace

// The options go in before the expression, which is converted to the cursor's code page; the
// filter applies only once SetFiltered(true) is called.
void FilterForDump(TTable& table, const std::string& expression, TFilterOptions options) {
  table.SetFilterOptions(options);
  table.SetFilter(platform::Utf8ToAnsi(expression));
  table.SetFiltered(true);
}

bool FindRecord(TTable& table, const std::string& fields, const std::string& values_json,
                bool case_insensitive, bool partial, std::ostream& out) {
  const std::vector<TValue> values = KeyValues(table, fields, values_json);
  TLocateOptions options;
  if (case_insensitive) {
    options.Include(loCaseInsensitive);
  }
  if (partial) {
    options.Include(loPartialKey);
  }
  // The same ANSI field list goes to Locate, so the values line up with the names; on success the
  // current record is printed.
  if (!table.Locate(platform::Utf8ToAnsi(fields), values, options)) {
    return false;
  }
  out << WriteJson(RecordJson(table)) << '\n';
  return true;
}

void LookupValues(TTable& table, const std::string& fields, const std::string& values_json,
                  const std::string& result_fields, std::ostream& out) {
  const std::vector<TValue> values = KeyValues(table, fields, values_json);
  const std::string ansi_results = platform::Utf8ToAnsi(result_fields);
  // `found` holds one value per name in `ansi_results`, in that order.
  const auto found = table.Lookup(platform::Utf8ToAnsi(fields), values, ansi_results);
  if (!found) {
    out << "null\n";
    return;
  }
  // Each value goes out in its field's form: written into the key buffer, printed from it.
  std::vector<TField*> targets;
  // The names are split from the same ANSI text given to Lookup, so targets[i] matches
  // (*found)[i].
  for (const std::string& name : SplitFieldNames(ansi_results)) {
    targets.push_back(&table.FieldByName(name));
  }
  TJson result = TJson::array();
  {
    // Setting the values inside key state uses the key buffer as scratch space for formatting.
    const TKeyState key(table);
    for (std::size_t i = 0; i < targets.size(); ++i) {
      targets[i]->SetValue((*found)[i]);
      result.push_back(FieldToJson(*targets[i]));
    }
  }
  // A single result field prints its bare value, and several print as an array.
  out << WriteJson(targets.size() == 1 ? result.front() : result) << '\n';
}

}  // namespace dbtool
