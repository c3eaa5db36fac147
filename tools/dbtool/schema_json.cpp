/*
 * Translates between dbtool's schema JSON and the storage layer's table definitions. TableFromJson
 * builds one new table definition from a schema entry. It resolves type names and index options
 * through the two name tables, and index keys to field positions. WriteSchemaLines goes the other
 * way for an open table, printing one compact JSON line per field and then one per index. Names
 * are converted between UTF-8 and the engine's code page wherever they cross.
 */
#include "tools/dbtool/schema_json.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "database/storage/field_types.h"
#include "platform/code_page.h"
#include "platform/collation.h"
#include "platform/folder_tree.h"
#include "tools/dbtool/tool_errors.h"

namespace dbtool {

using namespace database::storage;

namespace {

struct TTypeName {
  const char* name;
  std::uint8_t type;
};

// Type names without the "ft" prefix. TypeByName matches them ignoring ASCII case; TypeName
// returns the first entry whose code matches.
constexpr std::array kTypeNames = {
    TTypeName{"String", ftString},       TTypeName{"Smallint", ftSmallint},
    TTypeName{"Integer", ftInteger},     TTypeName{"Word", ftWord},
    TTypeName{"Boolean", ftBoolean},     TTypeName{"Float", ftFloat},
    TTypeName{"Currency", ftCurrency},   TTypeName{"Date", ftDate},
    TTypeName{"Time", ftTime},           TTypeName{"DateTime", ftDateTime},
    TTypeName{"AutoInc", ftAutoInc},     TTypeName{"Blob", ftBlob},
    TTypeName{"Memo", ftMemo},           TTypeName{"Graphic", ftGraphic},
    TTypeName{"FmtMemo", ftFmtMemo},     TTypeName{"ParadoxOle", ftParadoxOle},
    TTypeName{"DBaseOle", ftDBaseOle},   TTypeName{"TypedBinary", ftTypedBinary},
    TTypeName{"FixedChar", ftFixedChar}, TTypeName{"Largeint", ftLargeint},
    TTypeName{"OraBlob", ftOraBlob},     TTypeName{"OraClob", ftOraClob},
};

struct TOptionName {
  const char* name;
  TIndexOption option;
};

// Index option names, in the order WriteSchemaLines prints them whatever order a schema listed
// them in.
constexpr std::array kOptionNames = {
    TOptionName{"primary", tiPrimary},
    TOptionName{"unique", tiUnique},
    TOptionName{"descending", tiDescending},
    TOptionName{"caseinsensitive", tiCaseInsensitive},
};

// Folds ASCII letters only, via tolower on unsigned char; other bytes, such as those of multibyte
// UTF-8, must match exactly. Different lengths never match.
bool SameAscii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

std::uint8_t TypeByName(std::string name) {
  // An optional "ft" prefix in any case is dropped, so "ftInteger" and "integer" name the same
  // type. A bare "ft" is kept by the size check and then matches no entry.
  if (name.size() > 2 && SameAscii(name.substr(0, 2), "ft")) {
    name = name.substr(2);
  }
  for (const TTypeName& entry : kTypeNames) {
    if (SameAscii(entry.name, name)) {
      return entry.type;
    }
  }
  // The message quotes the name with any prefix already removed, e.g. "unknown field type 'Foo'"
  // for "ftFoo".
  throw EUsage("unknown field type '" + name + "'");
}

std::string TypeName(std::uint8_t type) {
  for (const TTypeName& entry : kTypeNames) {
    if (entry.type == type) {
      return entry.name;
    }
  }
  // A code with no entry prints as its decimal number.
  return std::to_string(type);
}

// A member's text, or "" when the object lacks it.
std::string TextOf(const TJson& object, std::string_view key) {
  const TJson* member = Find(object, key);
  // A member that is present but not a string raises EJsonError from AsString; it does not read as
  // empty.
  return member != nullptr ? AsString(*member) : std::string();
}

// A member's integer, or 0 when the object lacks it.
std::int64_t IntegerOf(const TJson& object, std::string_view key) {
  const TJson* member = Find(object, key);
  return member != nullptr ? AsInteger(*member) : 0;
}

}  // namespace

TJson ReadJsonFile(const std::string& path) {
  std::string reason;
  const std::optional<std::string> text =
      platform::ReadSmallFile(path, reason);  // a command-line name, UTF-8
  if (!text) {
    throw ECannotOpen("cannot read " + path);
  }
  try {
    return ParseJson(*text);
  } catch (const EJsonError& error) {
    throw ECannotOpen(path + ": " + error.what());
  }
}

TNewTableDef TableFromJson(const TJson& json) {
  TNewTableDef table;
  // Every member of an entry is optional here: a missing name, size or mode reads as "" or 0. A
  // missing type reads as "", which TypeByName rejects as unknown.
  table.name = platform::Utf8ToAnsi(TextOf(json, "name"));
  if (const TJson* fields = Find(json, "fields")) {
    for (const TJson& f : Items(*fields)) {
      TNewFieldDef field;
      field.name = platform::Utf8ToAnsi(TextOf(f, "name"));
      field.field_type = TypeByName(TextOf(f, "type"));
      field.size = static_cast<std::int32_t>(IntegerOf(f, "size"));
      field.process_mode = static_cast<std::uint8_t>(IntegerOf(f, "mode"));
      table.fields.push_back(field);
    }
  }
  if (const TJson* indexes = Find(json, "indexes")) {
    for (const TJson& i : Items(*indexes)) {
      TNewIndexDef index;
      index.name = platform::Utf8ToAnsi(TextOf(i, "name"));
      if (const TJson* options = Find(i, "options")) {
        for (const TJson& option : Items(*options)) {
          // Each option string is matched ignoring ASCII case; a non-string option raises
          // EJsonError from AsString inside the predicate.
          const auto found = std::find_if(
              kOptionNames.begin(), kOptionNames.end(),
              [&](const TOptionName& o) { return SameAscii(o.name, AsString(option)); });
          if (found == kOptionNames.end()) {
            throw EUsage("unknown index option '" + AsString(option) + "'");
          }
          index.options.Include(found->option);
        }
      }
      if (const TJson* keys = Find(i, "fields")) {
        for (const TJson& key : Items(*keys)) {
          std::int32_t number = -1;
          // Keys resolve to positions among the fields declared in this same entry, compared by
          // AnsiSameText after conversion. The first match wins: with fields a, b, c, key "c"
          // gives 2.
          for (std::size_t f = 0; f < table.fields.size(); ++f) {
            if (platform::AnsiSameText(table.fields[f].name, platform::Utf8ToAnsi(AsString(key)))) {
              number = static_cast<std::int32_t>(f);
              break;
            }
          }
          if (number < 0) {
            throw EUsage("index '" + AsString(key) + "': no such field");
          }
          index.fields.push_back(number);
        }
      }
      table.indexes.push_back(index);
    }
  }
  return table;
}

// Field lines carry a "field" member and index lines an "index" member, which tells the two kinds
// apart. Members print in the order they are set because TJson keeps insertion order.
void WriteSchemaLines(const TTableIO& table, std::ostream& out) {
  for (const TStoredFieldDef& def : table.FieldDefs()) {
    TJson line = TJson::object();
    line["field"] = platform::AnsiToUtf8(def.Name());
    line["type"] = TypeName(def.FieldType());
    line["size"] = def.Size();
    line["mode"] = def.ProcessMode();
    out << WriteJson(line) << '\n';
  }
  for (const TStoredIndexDef& def : table.IndexDefs()) {
    TJson line = TJson::object();
    line["index"] = platform::AnsiToUtf8(def.Name());
    TJson options = TJson::array();
    // Options come out with kOptionNames' names and order, forms TableFromJson accepts back.
    for (const TOptionName& option : kOptionNames) {
      if (def.Options().Contains(option.option)) {
        options.push_back(option.name);
      }
    }
    line["options"] = std::move(options);
    TJson fields = TJson::array();
    for (const std::int32_t f : def.Fields()) {
      // Each stored key position is turned back into its field's name, the inverse of the lookup
      // in TableFromJson.
      fields.push_back(platform::AnsiToUtf8(table.FieldDefs()[static_cast<std::size_t>(f)].Name()));
    }
    line["fields"] = std::move(fields);
    out << WriteJson(line) << '\n';
  }
}

}  // namespace dbtool
