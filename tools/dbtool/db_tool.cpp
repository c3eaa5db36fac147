/*
 * Carries out dbtool's commands. RunDbTool answers --help and --version, parses the arguments with
 * the option lists of the named command, and calls that command's function. A command throws
 * EUsage or ECannotOpen when it fails as a whole, and returns kExitSomeFailed when only some
 * records or lines failed. Create, tables, schema, dump, insert, find, lookup and check run here;
 * the other commands go to functions from the included dbtool headers. The catches at the end turn
 * every escaping error into one message on err and kExitCannotOpen.
 */
#include "tools/dbtool/db_tool.h"

#include <algorithm>
#include <array>
#include <exception>
#include <fstream>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>

#include "database/access/access_error.h"
#include "database/access/database.h"
#include "database/access/field.h"
#include "database/access/table.h"
#include "database/storage/database_creator.h"
#include "database/storage/database_error.h"
#include "database/storage/db_check.h"
#include "database/storage/db_file_io.h"
#include "database/storage/field_types.h"
#include "database/storage/table_io.h"
#include "platform/code_page.h"
#include "platform/collation.h"
#include "tools/dbtool/command_line.h"
#include "tools/dbtool/db_tool_edit.h"
#include "tools/dbtool/db_tool_maintain.h"
#include "tools/dbtool/db_tool_search.h"
#include "tools/dbtool/db_tool_transfer.h"
#include "tools/dbtool/field_json.h"
#include "tools/dbtool/json_value.h"
#include "tools/dbtool/record_line.h"
#include "tools/dbtool/schema_json.h"
#include "tools/dbtool/table_open.h"
#include "tools/dbtool/tool_errors.h"

namespace dbtool {

using namespace database::access;
namespace storage = database::storage;
namespace {

using namespace database::storage;

constexpr char kUsage[] =
    "usage: dbtool create FILE --schema SCHEMA.json [--password P --encrypt Blowfish|Twofish|Gost "
    "--mode 0..4] [--compress] [--crc-check]\n"
    "       dbtool tables FILE [--password P]\n"
    "       dbtool schema FILE TABLE [--password P]\n"
    "       dbtool dump FILE TABLE [--password P] [--index NAME] [--filter EXPR "
    "[--case-insensitive] [--no-partial]]\n"
    "       dbtool find FILE TABLE --fields A;B --values JSON [--case-insensitive] [--partial] "
    "[--password P]\n"
    "       dbtool lookup FILE TABLE --fields A;B --values JSON --result C;D [--password P]\n"
    "       dbtool insert FILE TABLE [--password P]\n"
    "       dbtool update FILE TABLE --filter EXPR --set JSON [--password P] [--dry-run]\n"
    "       dbtool delete FILE TABLE --filter EXPR [--password P] [--dry-run]\n"
    "       dbtool export FILE TABLE [--format csv|jsonl] [--index NAME] [--filter EXPR] "
    "[--password P]\n"
    "       dbtool import FILE TABLE [--format csv|jsonl] [--password P]\n"
    "       dbtool repair FILE [--password P]\n"
    "       dbtool compact FILE OUT [--password P]\n"
    "       dbtool check FILE [--password P]\n"
    "       dbtool --help | --version\n"
    "import stops at the first line it cannot read or append, naming it: nothing of that line\n"
    "is written, the records of the lines before it stay in the table.\n";

constexpr char kVersion[] = "dbtool (Software ZELMORIC Installer 3.6)\n";

// An open database for the read and insert commands.
class TOpenDatabase {
 public:
  // `password` nullopt with `need_key` false: the command reads no field data (names only).
  TOpenDatabase(const std::string& path, bool writable, const std::optional<std::string>& password,
                bool need_key = true) {
    // The file opens with DenyNone sharing, and any open failure becomes ECannotOpen. With
    // need_key set, an absent password is tried as the empty text, and a failed check mentions
    // --password only when none was given.
    try {
      io_.Open(EnginePath(path), mtDisk, 0,
               writable ? platform::TFileAccess::ReadWrite : platform::TFileAccess::Read,
               platform::TFileShare::DenyNone);
    } catch (const platform::EError& error) {
      throw ECannotOpen(EngineText(error));
    }
    if (need_key && !io_.VerifyPassword(platform::Utf8ToAnsi(password.value_or("")))) {
      throw ECannotOpen(password ? "Access denied"
                                 : "Access denied (the database is encrypted: give --password)");
    }
  }

  TDBFileIO& IO() { return io_; }

  // Each call replaces the previous TTableIO, so only the reference from the last call stays
  // valid. An open failure becomes ECannotOpen.
  TTableIO& Table(const std::string& name) {
    table_ = std::make_unique<TTableIO>(io_);
    table_->SetTableName(platform::Utf8ToAnsi(name));
    try {
      table_->Open();
    } catch (const EDatabaseError& error) {
      throw ECannotOpen(EngineText(error));
    }
    return *table_;
  }

 private:
  // Declared before table_, so the table is destroyed before the file it reads.
  TDBFileIO io_;
  std::unique_ptr<TTableIO> table_;
};

// All options and the schema are checked before CreateDatabaseFileWithTables is called, so a usage
// or schema error is raised before anything is created.
int Create(const TArgs& args, std::ostream& /*out*/) {
  NeedPositional(args, 1);
  const auto schema_path = args.Option("--schema");
  if (!schema_path) {
    throw EUsage("create needs --schema");
  }
  TNewDatabaseOptions options;
  options.compress = args.Flag("--compress");
  options.crc32_check = args.Flag("--crc-check");
  // --encrypt takes the cipher name as given; without --password it is refused.
  if (const auto cipher = args.Option("--encrypt")) {
    options.encrypt = true;
    options.encrypt_algo_name = *cipher;
    if (!args.Option("--password")) {
      throw EUsage("--encrypt needs --password");
    }
  }
  options.password = platform::Utf8ToAnsi(args.Option("--password").value_or(""));
  if (const auto mode = args.Option("--mode")) {
    // The mode must be exactly one digit: "3" gives mode 3, while "10" and "5" raise EUsage.
    if (mode->size() != 1 || (*mode)[0] < '0' || (*mode)[0] > '4') {
      throw EUsage("--mode takes 0 to 4");
    }
    options.encrypt_mode = static_cast<std::uint8_t>((*mode)[0] - '0');
  }
  std::vector<TNewTableDef> tables;
  try {
    // The schema must be an object with a "tables" array, and each item becomes one table
    // definition in order.
    const TJson schema = ReadJsonFile(*schema_path);
    const TJson* list = Find(schema, "tables");
    if (list == nullptr) {
      throw EUsage(*schema_path + ": no \"tables\" array");
    }
    for (const TJson& table : Items(*list)) {
      tables.push_back(TableFromJson(table));
    }
  } catch (const EJsonError& error) {
    // JSON errors are reported as usage errors, prefixed with the schema path.
    throw EUsage(*schema_path + ": " + error.what());
  }
  const std::string path = EnginePath(args.positional[0]);
  try {
    CreateDatabaseFileWithTables(path, options, tables);
  } catch (const platform::EError& error) {
    throw ECannotOpen(EngineText(error));
  }
  return kExitOk;
}

int Tables(const TArgs& args, std::ostream& out) {
  NeedPositional(args, 1);
  // Only names are read, so no password check is made.
  TOpenDatabase db(args.positional[0], false, std::nullopt, false);
  std::vector<std::string> names;
  try {
    db.IO().ListTableNames(names);
  } catch (const EDatabaseError& error) {
    throw ECannotOpen(EngineText(error));
  }
  for (const std::string& name : names) {
    out << platform::AnsiToUtf8(name) << '\n';
  }
  return kExitOk;
}

int Schema(const TArgs& args, std::ostream& out) {
  NeedPositional(args, 2);
  TOpenDatabase db(args.positional[0], false, std::nullopt, false);
  TTableIO& table = db.Table(args.positional[1]);
  WriteSchemaLines(table, out);
  return kExitOk;
}

// Prints each record of the cursor as one JSON object line, keyed by the UTF-8 field names. A
// record that cannot be read is reported with its record number and counted, and the loop goes on.
int Dump(const TArgs& args, std::ostream& out, std::ostream& err) {
  // Dumping never writes.
  TReadOnlyTable opened(args);
  TTable& table = opened.Table();
  ApplyFilterOption(table, args);
  const int count = table.RecordCount();
  int failed = 0;
  if (count > 0) {
    table.First();
  }
  for (int position = 0; position < count; ++position) {
    try {
      // Next from the record shown; after a record that could not be read the cursor still
      // shows the one before it (or that record itself, when SetRecNo reached it), so it is
      // stepped past by number.
      if (position > 0) {
        // Positions count from 0 and RecNo counts from 1, so RecNo() equal to position means the
        // cursor is on the previous record. If position 2 failed, the cursor still shows RecNo 2
        // at position 3, so SetRecNo(4) jumps over the failed record.
        if (table.RecNo() == position) {
          table.Next();
        } else {
          table.SetRecNo(position + 1);
        }
      }
      TJson line = TJson::object();
      for (std::size_t f = 0; f < table.FieldCount(); ++f) {
        TField& field = table.Fields(f);
        line[platform::AnsiToUtf8(field.FieldName())] = FieldToJson(field);
      }
      out << WriteJson(line) << '\n';
    } catch (const platform::EError& error) {
      // The message names the record by its number in the table, taken from the cursor order, not
      // by its position in the dump.
      err << "dbtool: record " << table.CursorOrder()[static_cast<std::size_t>(position)].RecordNo
          << ": " << EngineText(error) << '\n';
      ++failed;
    }
  }
  return failed > 0 ? kExitSomeFailed : kExitOk;
}

// Appends one record per non-blank JSON line of in and prints the number of each record posted. A
// bad line is reported by its line number and skipped, while a refused host write ends the loop.
int Insert(const TArgs& args, std::istream& in, std::ostream& out, std::ostream& err) {
  NeedPositional(args, 2);
  TTable table(nullptr);
  OpenTable(table, EnginePath(args.positional[0]), args.positional[1], args.Option("--password"),
            std::nullopt);
  int failed = 0;
  bool stopped = false;
  std::string text;
  // Blank lines are skipped but still counted, so line numbers in messages match the input.
  for (int line_no = 1; !stopped && std::getline(in, text); ++line_no) {
    if (text.find_first_not_of(" \t\r") == std::string::npos) {
      continue;
    }
    std::string message;  // UTF-8; empty while the line goes well
    try {
      // The JSON reader refuses text that is not UTF-8; its messages and those of the value
      // conversions quote the line itself.
      table.Insert();
      // Insert comes before ReadRecordLine so that the line's values are set on the new record
      // being built.
      ReadRecordLine(text, table);
    } catch (const EJsonError& error) {
      message = error.what();
    } catch (const platform::EError& error) {
      message = EngineText(error);
    } catch (const std::exception& error) {
      message = error.what();
    }
    if (message.empty()) {
      try {
        // Post runs only when the line was read without error, so a half-filled record is never
        // posted.
        table.Post();
        // Records are numbered in append order; the one just posted has the highest number.
        out << table.TableIO()->Header().record_total - 1 << '\n';
      } catch (const platform::EPlatformError& error) {
        // The host refused a write (a full disk, a file-size limit): the lines after it would
        // fail the same way, so the tool stops here.
        message = EngineText(error);
        // Setting stopped ends the for loop before the next getline.
        stopped = true;
      } catch (const platform::EError& error) {
        message = EngineText(error);
      }
    }
    if (!message.empty()) {
      err << "dbtool: line " << line_no << ": " << message << '\n';
      ++failed;
      // A failed line leaves nothing behind: the record being inserted is dropped, so that the
      // next Insert does not try to post it again.
      table.Cancel();
    }
  }
  if (stopped) {
    err << "dbtool: stopped after a write error; the lines after it were not read\n";
  }
  // The cursor asks for no flush; the tool ends here, so the file goes to disk now.
  if (storage::TDBFileIO* file_io = table.Database()->FileIO()) {
    try {
      file_io->Flush();
    } catch (const platform::EPlatformError& error) {
      err << "dbtool: " << EngineText(error) << '\n';
      return kExitSomeFailed;
    }
  }
  return failed > 0 ? kExitSomeFailed : kExitOk;
}

// find and lookup: a cursor on the table (read-only, as dump's), the key fields and values.
int Search(const TArgs& args, bool lookup, std::ostream& out) {
  NeedPositional(args, 2);
  const auto fields = args.Option("--fields");
  const auto values = args.Option("--values");
  if (!fields || !values) {
    throw EUsage(std::string(lookup ? "lookup" : "find") + " needs --fields and --values");
  }
  const auto result = args.Option("--result");
  if (lookup && !result) {
    throw EUsage("lookup needs --result");
  }
  const std::string path = EnginePath(args.positional[0]);
  TDatabase database(nullptr);
  database.SetDatabaseName(path);
  database.SetReadOnly(true);
  TTable table(nullptr);
  OpenTable(table, path, args.positional[1], args.Option("--password"), std::nullopt);
  // JSON errors in --values and engine errors during the search become ECannotOpen. find returns
  // kExitSomeFailed when FindRecord returns false.
  try {
    if (lookup) {
      LookupValues(table, *fields, *values, *result, out);
      return kExitOk;
    }
    // --case-insensitive and --partial reach only find; lookup's parser has no flags and rejects
    // them.
    return FindRecord(table, *fields, *values, args.Flag("--case-insensitive"),
                      args.Flag("--partial"), out)
               ? kExitOk
               : kExitSomeFailed;
  } catch (const EJsonError& error) {
    throw ECannotOpen("--values: " + std::string(error.what()));
  } catch (const EDatabaseError& error) {
    throw ECannotOpen(platform::AnsiToUtf8(error.what()));
  }
}

// One figure and its noun: "1 index", "3 indexes".
std::string Count(std::size_t count, const char* one, const char* many) {
  // Count(0, "table", "tables") gives "0 tables", since only exactly one takes the singular.
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// Prints each finding of CheckDatabase and returns kExitSomeFailed if there is any. Only a file
// with no findings goes on to open every table and count its records and indexes, as in "2 tables,
// 140 records, 3 indexes: ok".
int Check(const TArgs& args, std::ostream& out) {
  NeedPositional(args, 1);
  TOpenDatabase db(args.positional[0], false, args.Option("--password"));
  const TCheckReport report = CheckDatabase(db.IO());
  for (const std::string& finding : report.findings) {
    out << platform::AnsiToUtf8(finding) << '\n';
  }
  if (!report.findings.empty()) {
    return kExitSomeFailed;
  }
  // A sound file: what was checked, so that a silent success is never mistaken for nothing
  // done.
  std::vector<std::string> names;
  std::size_t records = 0;
  std::size_t indexes = 0;
  try {
    db.IO().ListTableNames(names);
    for (const std::string& name : names) {
      TTableIO table(db.IO());
      // The names come from ListTableNames already in the engine's text, so they are used without
      // conversion.
      table.SetTableName(name);
      table.Open();
      records += table.RecordList(PhysicalList()).size();
      indexes += table.IndexDefs().Count();
    }
  } catch (const platform::EError& error) {
    throw ECannotOpen(EngineText(error));
  }
  out << Count(names.size(), "table", "tables") << ", " << Count(records, "record", "records")
      << ", " << Count(indexes, "index", "indexes") << ": ok\n";
  return kExitOk;
}

}  // namespace

// Each command gets its own lists of valued options and flags, so an option the command does not
// take raises EUsage in ParseArgs before the command runs.
int RunDbTool(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
              std::ostream& err, bool show_progress) {
  try {
    if (args.empty()) {
      throw EUsage("no command");
    }
    // Help and version are found anywhere in args, even as the value of another option, and return
    // before the command is checked.
    if (std::find(args.begin(), args.end(), "--help") != args.end() ||
        std::find(args.begin(), args.end(), "-h") != args.end()) {
      out << kUsage;
      return kExitOk;
    }
    if (std::find(args.begin(), args.end(), "--version") != args.end()) {
      out << kVersion;
      return kExitOk;
    }
    const std::string& command = args[0];
    if (command == "create") {
      return Create(ParseArgs(args, {"--schema", "--password", "--encrypt", "--mode"},
                              {"--compress", "--crc-check"}),
                    out);
    }
    // Every command takes --password, so that a script can always give it; the names need
    // none.
    if (command == "tables") {
      return Tables(ParseArgs(args, {"--password"}, {}), out);
    }
    if (command == "schema") {
      return Schema(ParseArgs(args, {"--password"}, {}), out);
    }
    if (command == "dump") {
      return Dump(ParseArgs(args, {"--password", "--index", "--filter"},
                            {"--case-insensitive", "--no-partial"}),
                  out, err);
    }
    if (command == "find") {
      return Search(ParseArgs(args, {"--password", "--fields", "--values"},
                              {"--case-insensitive", "--partial"}),
                    false, out);
    }
    if (command == "lookup") {
      return Search(ParseArgs(args, {"--password", "--fields", "--values", "--result"}, {}), true,
                    out);
    }
    if (command == "insert") {
      return Insert(ParseArgs(args, {"--password"}, {}), in, out, err);
    }
    // show_progress is passed only to update, delete, import, repair and compact.
    if (command == "update") {
      return UpdateCommand(ParseArgs(args, {"--password", "--filter", "--set"},
                                     {"--dry-run", "--case-insensitive", "--no-partial"}),
                           out, err, show_progress);
    }
    if (command == "delete") {
      return DeleteCommand(ParseArgs(args, {"--password", "--filter"},
                                     {"--dry-run", "--case-insensitive", "--no-partial"}),
                           out, err, show_progress);
    }
    if (command == "export") {
      return ExportCommand(ParseArgs(args, {"--password", "--format", "--index", "--filter"},
                                     {"--case-insensitive", "--no-partial"}),
                           out, err);
    }
    if (command == "import") {
      return ImportCommand(ParseArgs(args, {"--password", "--format"}, {}), in, out, err,
                           show_progress);
    }
    if (command == "repair") {
      return RepairCommand(ParseArgs(args, {"--password"}, {}), out, err, show_progress);
    }
    if (command == "compact") {
      return CompactCommand(ParseArgs(args, {"--password"}, {}), out, err, show_progress);
    }
    if (command == "check") {
      return Check(ParseArgs(args, {"--password"}, {}), out);
    }
    throw EUsage("unknown command '" + command + "'");
  } catch (const EUsage& error) {
    // Only a usage error also prints the usage text. Every error, usage included, returns
    // kExitCannotOpen.
    err << "dbtool: " << error.what() << '\n' << kUsage;
    return kExitCannotOpen;
  } catch (const ECannotOpen& error) {
    err << "dbtool: " << error.what() << '\n';
    return kExitCannotOpen;
  } catch (const platform::EError& error) {
    err << "dbtool: " << EngineText(error) << '\n';
    return kExitCannotOpen;
  } catch (const std::exception& error) {
    // Anything else (memory exhausted, a library's own error) still ends in one line and a
    // status, never in an abort.
    err << "dbtool: " << error.what() << '\n';
    return kExitCannotOpen;
  }
}

}  // namespace dbtool
