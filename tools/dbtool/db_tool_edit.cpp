#include "tools/dbtool/db_tool_edit.h"

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "database/access/database.h"
#include "database/access/field.h"
#include "database/access/table.h"
#include "database/storage/database_error.h"
#include "database/storage/db_file_io.h"
#include "platform/code_page.h"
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

std::string Records(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " record" : " records");
}

// The cursor open on the table with the filter of --filter applied: its order holds exactly
// the records the command works on.
void OpenFiltered(TTable& table, const TArgs& args, const char* command) {
  NeedPositional(args, 2);
  const auto expression = args.Option("--filter");
  if (!expression) {
    throw EUsage(std::string(command) + " needs --filter (\"True\" for every record)");
  }
  OpenTable(table, EnginePath(args.positional[0]), args.positional[1], args.Option("--password"),
            std::nullopt);
  ApplyFilterOption(table, args);
  // A file the user may only read is refused whole, before the first record, rather than
  // record by record.
  if (!args.Flag("--dry-run") && !table.CanModify()) {
    throw ECannotOpen("Cannot modify a read-only dataset");
  }
}

// The record numbers of the cursor's order.
std::vector<std::int32_t> Selected(const TTable& table) {
  std::vector<std::int32_t> numbers;
  numbers.reserve(table.CursorOrder().size());
  for (const storage::RecordRef& ref : table.CursorOrder()) {
    numbers.push_back(ref.RecordNo);
  }
  return numbers;
}

// --dry-run: the count, then each record the command would change in dump's form.
int DryRun(TTable& table, const char* verb, std::ostream& out) {
  const int count = table.RecordCount();
  out << Records(static_cast<std::size_t>(count)) << " would be " << verb << '\n';
  for (int position = 0; position < count; ++position) {
    table.SetRecNo(position + 1);
    TJson line = TJson::object();
    for (std::size_t f = 0; f < table.FieldCount(); ++f) {
      TField& field = table.Fields(f);
      line[platform::AnsiToUtf8(field.FieldName())] = FieldToJson(field);
    }
    out << WriteJson(line) << '\n';
  }
  return kExitOk;
}

// The file goes to disk before the tool ends: the cursor asks for no flush of its own.
void Flush(TTable& table) {
  if (storage::TDBFileIO* file_io = table.Database()->FileIO()) {
    file_io->Flush();
  }
}

// Finds record numbers in the cursor's order: by the place each had when the order was last
// read, read again only when a modify moved records (the --set changed the order's key).
class TOrderPlaces final {
 public:
  explicit TOrderPlaces(const TTable& table) : table_(table) { Read(); }
  // The cursor position of `record_no`, or -1 when it left the order.
  int Find(std::int32_t record_no) {
    for (int pass = 0; pass < 2; ++pass) {
      const auto found = places_.find(record_no);
      if (found != places_.end() &&
          static_cast<std::size_t>(found->second) < table_.CursorOrder().size() &&
          table_.CursorOrder()[static_cast<std::size_t>(found->second)].RecordNo == record_no) {
        return found->second;
      }
      if (pass == 0) {
        Read();
      }
    }
    return -1;
  }

 private:
  void Read() {
    places_.clear();
    int position = 0;
    for (const storage::RecordRef& ref : table_.CursorOrder()) {
      places_[ref.RecordNo] = position++;
    }
  }
  const TTable& table_;
  std::unordered_map<std::int32_t, int> places_;
};

}  // namespace

int UpdateCommand(const TArgs& args, std::ostream& out, std::ostream& err, bool show_progress) {
  const auto set = args.Option("--set");
  if (!set) {
    throw EUsage("update needs --set");
  }
  TTable table(nullptr);
  OpenFiltered(table, args, "update");
  // The new values are read once into a record that is never posted, so that a --set the
  // table cannot take is refused before any record changes.
  try {
    table.Insert();
    ReadRecordLine(*set, table);
    table.Cancel();
  } catch (const EJsonError& error) {
    throw ECannotOpen("--set: " + std::string(error.what()));
  } catch (const platform::EError& error) {
    throw ECannotOpen("--set: " + EngineText(error));
  }
  if (args.Flag("--dry-run")) {
    return DryRun(table, "updated", out);
  }
  const std::vector<std::int32_t> records = Selected(table);
  TOrderPlaces places(table);
  TProgress progress(err, show_progress, "update", static_cast<long long>(records.size()));
  std::size_t updated = 0;
  int code = kExitOk;
  for (const std::int32_t record_no : records) {
    const int position = places.Find(record_no);
    if (position < 0) {
      continue;  // no longer in the order (the filter's own field changed): nothing to do
    }
    try {
      table.SetRecNo(position + 1);
      table.Edit();
      ReadRecordLine(*set, table);
      table.Post();
      ++updated;
    } catch (const platform::EError& error) {
      // A unique key repeated, or a write the host refused: the record is named and nothing
      // after it is touched.
      if (table.State() != dsBrowse) {
        table.Cancel();
      }
      const std::string message =
          dynamic_cast<const EJsonError*>(&error) != nullptr ? error.what() : EngineText(error);
      err << "dbtool: record " << record_no << ": " << message
          << " (stopped: the records after it were not changed)\n";
      code = kExitSomeFailed;
      break;
    }
    progress.Step(static_cast<long long>(updated));
  }
  Flush(table);
  out << Records(updated) << " updated\n";
  return code;
}

int DeleteCommand(const TArgs& args, std::ostream& out, std::ostream& err, bool show_progress) {
  TTable table(nullptr);
  OpenFiltered(table, args, "delete");
  if (args.Flag("--dry-run")) {
    return DryRun(table, "deleted", out);
  }
  // The cursor's order holds only the records the filter passed; each delete takes the first
  // and the order closes up behind it.
  const auto total = static_cast<std::size_t>(table.RecordCount());
  TProgress progress(err, show_progress, "delete", static_cast<long long>(total));
  std::size_t deleted = 0;
  int code = kExitOk;
  while (deleted < total && table.RecordCount() > 0) {
    const std::int32_t record_no = table.CursorOrder()[0].RecordNo;
    try {
      table.First();
      table.Delete();
      ++deleted;
    } catch (const platform::EError& error) {
      err << "dbtool: record " << record_no << ": " << EngineText(error)
          << " (stopped: the records after it were not deleted)\n";
      code = kExitSomeFailed;
      break;
    }
    progress.Step(static_cast<long long>(deleted));
  }
  Flush(table);
  out << Records(deleted) << " deleted\n";
  return code;
}

}  // namespace dbtool
