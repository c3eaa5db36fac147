/*
 * Export walks the cursor by record number and writes each record as a CSV row or a JSON object. A
 * record that fails to read is reported on `err` and counted, and the exit code tells whether any
 * failed. Import opens the table writable and maps the CSV header to fields. For each record or
 * line that is not blank, it inserts, fills the fields and posts. The first failure ends the loop,
 * drops the unposted insert, flushes what was posted and names the line.
 */
#include "tools/dbtool/db_tool_transfer.h"

#include <optional>
#include <string>
#include <vector>

#include "database/access/database.h"
#include "database/access/field.h"
#include "database/access/table.h"
#include "database/storage/database_error.h"
#include "database/storage/db_file_io.h"
#include "database/storage/field_types.h"
#include "platform/code_page.h"
#include "platform/collation.h"
#include "tools/dbtool/csv.h"
#include "tools/dbtool/db_tool_search.h"
#include "tools/dbtool/field_json.h"
#include "tools/dbtool/json_value.h"
#include "tools/dbtool/progress.h"
#include "tools/dbtool/record_line.h"
#include "tools/dbtool/table_open.h"
#include "tools/dbtool/tool_errors.h"

namespace dbtool {

using namespace database::access;
namespace storage = database::storage;
namespace {

enum class TFormat { Csv, JsonLines };

// Without --format the default is CSV; any other word raises EUsage.
TFormat FormatOf(const TArgs& args) {
  const std::string format = args.Option("--format").value_or("csv");
  if (format == "csv") {
    return TFormat::Csv;
  }
  if (format == "jsonl") {
    return TFormat::JsonLines;
  }
  throw EUsage("--format takes csv or jsonl, not '" + format + "'");
}

// A value as a CSV field: texts as they are, every other value in its JSON text (numbers,
// true and false, the quoted forms without their quotes).
std::string CsvText(const TJson& value) {
  // For example, a text or a date "YYYY-MM-DD" goes out bare, the integer 42 as 42, and true as
  // true.
  return value.is_string() ? value.get<std::string>() : WriteJson(value);
}

// Whether a field takes its CSV text as a JSON number or Boolean (else as a JSON string).
bool ReadsAsJsonLiteral(storage::TFieldType type) {
  // These are the types whose JsonToField branch asks for AsInteger, AsBoolean or AsNumber. Every
  // other type takes a JSON string, so its cell is passed on as a string untouched.
  switch (type) {
    case storage::ftSmallint:
    case storage::ftInteger:
    case storage::ftWord:
    case storage::ftAutoInc:
    case storage::ftLargeint:
    case storage::ftFloat:
    case storage::ftCurrency:
    case storage::ftBoolean:
      return true;
    default:
      return false;
  }
}

// The fields the CSV header names, in its order. Raises ECsvError for a name the table lacks
// or one named twice.
std::vector<TField*> HeaderFields(TTable& table, const std::vector<std::string>& names) {
  std::vector<TField*> fields;
  for (const std::string& name : names) {
    // Header names are UTF-8, converted before the lookup.
    TField* field = table.FindField(platform::Utf8ToAnsi(name));
    if (field == nullptr) {
      throw ECsvError("no field '" + name + "' in the table");
    }
    // Duplicates are found by field pointer, so two header names that resolve to the same field
    // are also refused.
    for (const TField* seen : fields) {
      if (seen == field) {
        throw ECsvError("field '" + name + "' named twice");
      }
    }
    fields.push_back(field);
  }
  return fields;
}

// Writes the cells of one CSV record into the fields of the cursor's new record. An empty
// cell leaves a field that is not a text at its new-record default.
void ReadCsvRecord(const std::vector<TField*>& fields, const std::vector<std::string>& cells) {
  // A record with a different cell count than the header stops the import.
  if (cells.size() != fields.size()) {
    throw ECsvError(std::to_string(cells.size()) + " fields where the header names " +
                    std::to_string(fields.size()));
  }
  for (std::size_t i = 0; i < cells.size(); ++i) {
    TField& field = *fields[i];
    const storage::TFieldType type = field.DataType();
    if (ReadsAsJsonLiteral(type)) {
      // An empty cell for a number or Boolean is skipped rather than parsed, because "" is not
      // JSON.
      if (cells[i].empty()) {
        continue;
      }
      TJson value;
      try {
        // The cell is parsed as JSON: "12" becomes an integer and "true" a Boolean. Text that
        // fails to parse is reported with the field's name; a cell that parses to the wrong kind,
        // such as "\"x\"", is refused by JsonToField instead.
        value = ParseJson(cells[i]);
      } catch (const EJsonError&) {
        throw EJsonError("field '" + platform::AnsiToUtf8(field.FieldName()) + "': '" + cells[i] +
                         "' is not a " + (type == storage::ftBoolean ? "Boolean" : "number"));
      }
      JsonToField(value, field);
    } else {
      // The whole cell becomes a JSON string. An empty cell therefore writes an empty text, and a
      // date or BLOB field gets the parse of "".
      JsonToField(TJson(cells[i]), field);
    }
  }
}

void Flush(TTable& table) {
  // The database may have no file I/O object; only then is nothing flushed.
  if (storage::TDBFileIO* file_io = table.Database()->FileIO()) {
    file_io->Flush();
  }
}

}  // namespace

int ExportCommand(const TArgs& args, std::ostream& out, std::ostream& err) {
  const TFormat format = FormatOf(args);
  // Export never writes.
  TReadOnlyTable opened(args);
  TTable& table = opened.Table();
  // The filter is applied before RecordCount, so the count and positions below are taken after it.
  ApplyFilterOption(table, args);
  if (format == TFormat::Csv) {
    std::vector<std::string> names;
    for (std::size_t f = 0; f < table.FieldCount(); ++f) {
      names.push_back(platform::AnsiToUtf8(table.Fields(f).FieldName()));
    }
    // The header lists every field in field order, the same order as each row's cells.
    out << CsvRecord(names);
  }
  // Positions 0 to count-1 map to record numbers 1 to count for SetRecNo.
  const int count = table.RecordCount();
  int failed = 0;
  for (int position = 0; position < count; ++position) {
    try {
      table.SetRecNo(position + 1);
      if (format == TFormat::Csv) {
        std::vector<std::string> cells;
        for (std::size_t f = 0; f < table.FieldCount(); ++f) {
          cells.push_back(CsvText(FieldToJson(table.Fields(f))));
        }
        out << CsvRecord(cells);
      } else {
        TJson line = TJson::object();
        for (std::size_t f = 0; f < table.FieldCount(); ++f) {
          TField& field = table.Fields(f);
          line[platform::AnsiToUtf8(field.FieldName())] = FieldToJson(field);
        }
        out << WriteJson(line) << '\n';
      }
    } catch (const platform::EError& error) {
      // The message names the record number from CursorOrder at that position, not the position
      // itself.
      err << "dbtool: record " << table.CursorOrder()[static_cast<std::size_t>(position)].RecordNo
          << ": " << EngineText(error) << '\n';
      ++failed;
    }
  }
  // Every record is attempted; a failure only changes the exit code.
  return failed > 0 ? kExitSomeFailed : kExitOk;
}

int ImportCommand(const TArgs& args, std::istream& in, std::ostream& out, std::ostream& err,
                  bool show_progress) {
  // FILE and TABLE are required before anything is opened.
  NeedPositional(args, 2);
  const TFormat format = FormatOf(args);
  TTable table(nullptr);
  OpenTable(table, EnginePath(args.positional[0]), args.positional[1], args.Option("--password"),
            std::nullopt);
  // A read-only table is refused before any input is read.
  if (!table.CanModify()) {
    throw ECannotOpen("Cannot modify a read-only dataset");
  }
  TProgress progress(err, show_progress, "import", 0);
  TCsvReader csv(in);
  std::vector<TField*> columns;
  long long imported = 0;
  long long line_no = 0;
  std::string message;  // UTF-8; set by the line that stops the import
  try {
    if (format == TFormat::Csv) {
      // The header is read first. Empty input gives no header, leaves `columns` empty, and the
      // loop then finds no record.
      const auto header = csv.Next();
      line_no = 1;
      if (header) {
        columns = HeaderFields(table, *header);
      }
    }
    for (;;) {
      std::vector<std::string> cells;
      std::string text;
      if (format == TFormat::Csv) {
        auto record = csv.Next();
        if (!record) {
          break;
        }
        line_no = csv.RecordLine();
        cells = std::move(*record);
        // A blank line reads as one empty cell. Under a one-column header that is a real record
        // with an empty value, so it is kept.
        if (cells.size() == 1 && cells[0].empty() && columns.size() != 1) {
          continue;  // a blank line
        }
      } else {
        // JSON lines are read straight from `in`, one per line, and `line_no` counts every line.
        if (!std::getline(in, text)) {
          break;
        }
        ++line_no;
        // Lines of only spaces, tabs or CR are skipped but still counted.
        if (text.find_first_not_of(" \t\r") == std::string::npos) {
          continue;
        }
      }
      // Insert opens the new record before its fields are filled; a throw anywhere up to Post
      // leaves the loop with the record unposted.
      table.Insert();
      if (format == TFormat::Csv) {
        ReadCsvRecord(columns, cells);
      } else {
        ReadRecordLine(text, table);
      }
      table.Post();
      ++imported;
      progress.Step(imported);
    }
  } catch (const EJsonError& error) {
    message = error.what();
  } catch (const ECsvError& error) {
    message = error.what();
  } catch (const platform::EError& error) {
    message = EngineText(error);
  }
  // The cursor stays in insert state only when a line failed between Insert and Post.
  if (table.State() != dsBrowse) {
    table.Cancel();  // the record of the line that failed is dropped, never posted
  }
  // The flush runs on success and on failure alike, so the records already posted reach the file.
  Flush(table);
  // The count is printed even when the import stopped.
  out << imported << (imported == 1 ? " record" : " records") << " imported\n";
  if (!message.empty()) {
    if (format == TFormat::Csv) {
      // The line is read again from the reader, because a failure inside csv.Next itself comes
      // before `line_no` is updated in the loop.
      line_no = csv.RecordLine();
    }
    err << "dbtool: line " << line_no << ": " << message
        << " (stopped: the records of the lines before it are in the table, the lines after "
           "it were not read)\n";
    // A stopped import always ends with this exit code, whatever the cause.
    return kExitCannotOpen;
  }
  return kExitOk;
}

}  // namespace dbtool
