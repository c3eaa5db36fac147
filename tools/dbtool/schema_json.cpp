#include "tools/dbtool/schema_json.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <sstream>

#include "database/storage/field_types.h"
#include "platform/code_page.h"
#include "platform/collation.h"
#include "tools/dbtool/tool_errors.h"

namespace dbtool {

using namespace database::storage;

namespace {

struct TTypeName {
  const char* name;
  std::uint8_t type;
};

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

constexpr std::array kOptionNames = {
    TOptionName{"primary", tiPrimary},
    TOptionName{"unique", tiUnique},
    TOptionName{"descending", tiDescending},
    TOptionName{"caseinsensitive", tiCaseInsensitive},
};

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
  if (name.size() > 2 && SameAscii(name.substr(0, 2), "ft")) {
    name = name.substr(2);
  }
  for (const TTypeName& entry : kTypeNames) {
    if (SameAscii(entry.name, name)) {
      return entry.type;
    }
  }
  throw EUsage("unknown field type '" + name + "'");
}

std::string TypeName(std::uint8_t type) {
  for (const TTypeName& entry : kTypeNames) {
    if (entry.type == type) {
      return entry.name;
    }
  }
  return std::to_string(type);
}

}  // namespace

TJsonValue ReadJsonFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    throw ECannotOpen("cannot read " + path);
  }
  std::stringstream text;
  text << in.rdbuf();
  try {
    return ParseJson(text.str());
  } catch (const EJsonError& error) {
    throw ECannotOpen(path + ": " + error.what());
  }
}

TNewTableDef TableFromJson(const TJsonValue& json) {
  TNewTableDef table;
  table.name = platform::Utf8ToAnsi(json.Find("name") ? json.Find("name")->AsString() : "");
  if (const TJsonValue* fields = json.Find("fields")) {
    for (const TJsonValue& f : fields->Items()) {
      TNewFieldDef field;
      field.name = platform::Utf8ToAnsi(f.Find("name") ? f.Find("name")->AsString() : "");
      field.field_type = TypeByName(f.Find("type") ? f.Find("type")->AsString() : "");
      field.size = f.Find("size") ? static_cast<std::int32_t>(f.Find("size")->AsInteger()) : 0;
      field.process_mode =
          f.Find("mode") ? static_cast<std::uint8_t>(f.Find("mode")->AsInteger()) : 0;
      table.fields.push_back(field);
    }
  }
  if (const TJsonValue* indexes = json.Find("indexes")) {
    for (const TJsonValue& i : indexes->Items()) {
      TNewIndexDef index;
      index.name = platform::Utf8ToAnsi(i.Find("name") ? i.Find("name")->AsString() : "");
      if (const TJsonValue* options = i.Find("options")) {
        for (const TJsonValue& option : options->Items()) {
          const auto found = std::find_if(
              kOptionNames.begin(), kOptionNames.end(),
              [&](const TOptionName& o) { return SameAscii(o.name, option.AsString()); });
          if (found == kOptionNames.end()) {
            throw EUsage("unknown index option '" + option.AsString() + "'");
          }
          index.options.Include(found->option);
        }
      }
      if (const TJsonValue* keys = i.Find("fields")) {
        for (const TJsonValue& key : keys->Items()) {
          std::int32_t number = -1;
          for (std::size_t f = 0; f < table.fields.size(); ++f) {
            if (platform::AnsiSameText(table.fields[f].name,
                                       platform::Utf8ToAnsi(key.AsString()))) {
              number = static_cast<std::int32_t>(f);
              break;
            }
          }
          if (number < 0) {
            throw EUsage("index '" + key.AsString() + "': no such field");
          }
          index.fields.push_back(number);
        }
      }
      table.indexes.push_back(index);
    }
  }
  return table;
}

void WriteSchemaLines(const TTableIO& table, std::ostream& out) {
  for (const TStoredFieldDef& def : table.FieldDefs()) {
    TJsonValue line = TJsonValue::Object();
    line.Set("field", TJsonValue::String(platform::AnsiToUtf8(def.Name())));
    line.Set("type", TJsonValue::String(TypeName(def.FieldType())));
    line.Set("size", TJsonValue::Number(def.Size(), std::to_string(def.Size())));
    line.Set("mode", TJsonValue::Number(def.ProcessMode(), std::to_string(def.ProcessMode())));
    out << line.Write() << '\n';
  }
  for (const TStoredIndexDef& def : table.IndexDefs()) {
    TJsonValue line = TJsonValue::Object();
    line.Set("index", TJsonValue::String(platform::AnsiToUtf8(def.Name())));
    TJsonValue options = TJsonValue::Array();
    for (const TOptionName& option : kOptionNames) {
      if (def.Options().Contains(option.option)) {
        options.Add(TJsonValue::String(option.name));
      }
    }
    line.Set("options", options);
    TJsonValue fields = TJsonValue::Array();
    for (const std::int32_t f : def.Fields()) {
      fields.Add(TJsonValue::String(
          platform::AnsiToUtf8(table.FieldDefs()[static_cast<std::size_t>(f)].Name())));
    }
    line.Set("fields", fields);
    out << line.Write() << '\n';
  }
}

}  // namespace dbtool
