// libFuzzer target of the filter language: the input (its first byte chooses the filter
// options, the rest is the expression) becomes the Filter of an open, filtered cursor on a
// small table with a field of every kind, so it is tokenised, parsed, type-checked and
// evaluated against every record. The database error is the expected answer to a bad
// expression; anything else escaping, a sanitizer report, a stack overflow or a hang is a
// finding.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "database/access/database.h"
#include "database/access/filter_parser.h"
#include "database/access/table.h"
#include "database/access/value_convert.h"
#include "database/storage/database_creator.h"
#include "database/storage/database_error.h"
#include "database/storage/db_file_io.h"
#include "database/storage/field_types.h"
#include "platform/error.h"

namespace {

using namespace database;
using namespace database::storage;

// The table: a field of every kind the language types, four records.
std::string MakeDatabase() {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("qv_filter_fuzz_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "f.zmc").string();
  CreateDatabaseFile(path, TNewDatabaseOptions{});
  AddTableToFile(path, TNewTableDef{"T",
                                    {{"ID", ftAutoInc, 0, 0},
                                     {"Name", ftString, 20, 0},
                                     {"S", ftSmallint, 0, 0},
                                     {"W", ftWord, 0, 0},
                                     {"N", ftInteger, 0, 0},
                                     {"L", ftLargeint, 0, 0},
                                     {"F", ftFloat, 0, 0},
                                     {"C", ftCurrency, 0, 0},
                                     {"B", ftBoolean, 0, 0},
                                     {"D", ftDate, 0, 0},
                                     {"T", ftTime, 0, 0},
                                     {"DT", ftDateTime, 0, 0},
                                     {"M", ftMemo, 0, 0}},
                                    {{"PK", TIndexOptions{}.Include(tiPrimary), {0}}}});
  access::TTable table(nullptr);
  table.SetDatabaseName(path);
  table.SetTableName("T");
  table.Open();
  const char* names[] = {"AB*", "Jean Paul", "abc", ""};
  for (int i = 0; i < 4; ++i) {
    table.Insert();
    table.FieldByName("Name").SetAsString(names[i]);
    table.FieldByName("S").SetAsInteger(-i * 1000);
    table.FieldByName("W").SetAsInteger(i * 20000);
    table.FieldByName("N").SetAsInteger(i == 3 ? 2147483647 : i * 7);
    table.FieldByName("L").SetAsInteger(i == 2 ? -9223372036854775807LL : i);
    table.FieldByName("F").SetAsFloat(i * 1.5e300);
    table.FieldByName("C").SetAsFloat(-i * 0.25);
    table.FieldByName("B").SetAsBoolean(i % 2 == 0);
    table.FieldByName("D").SetAsDateTime(access::EncodeDate(1999 + i, 12, 31));
    table.FieldByName("T").SetAsDateTime(access::EncodeTime(i * 5, 30, 15, 250));
    table.FieldByName("DT").SetAsDateTime(access::TDateTime{36525.5 + i});
    table.Post();
  }
  return path;
}

// One exclusive database object and one filtered cursor for the whole run.
struct TFixture {
  TFixture() : path(MakeDatabase()), database(nullptr), table(nullptr) {
    database.SetDatabaseName("FuzzDb");
    database.SetFileName(path);
    database.SetExclusive(true);
    database.SetConnected(true);
    table.SetDatabaseName("FuzzDb");
    table.SetTableName("T");
    table.FilterParser().SetClock([] { return access::EncodeDate(2049, 6, 15); });
    table.Open();
    table.SetFiltered(true);
  }
  std::string path;
  access::TDatabase database;
  access::TTable table;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static TFixture* fixture = new TFixture();  // lives until the process ends
  if (size == 0) {
    return 0;
  }
  access::TFilterOptions options;
  if ((data[0] & 1) != 0) {
    options.Include(access::foCaseInsensitive);
  }
  if ((data[0] & 2) != 0) {
    options.Include(access::foNoPartialCompare);
  }
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  try {
    fixture->table.SetFilterOptions(options);
    fixture->table.SetFilter(text);
  } catch (const EDatabaseError&) {
    // A bad expression: the expected answer.
  }
  return 0;
}
