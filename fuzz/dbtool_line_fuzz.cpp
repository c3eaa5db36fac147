// libFuzzer target of dbtool's line reader: the input is one line of `dbtool insert`, read
// into a new record of a small table in memory that has a field of every kind the tool
// writes (texts, whole numbers of each width, floating point, currency, Boolean, date, time,
// date-time, BLOB), then dropped. The tool's refusal (EJsonError) and the engines' errors
// are the expected answers to a bad line; anything else escaping (a library exception
// included), a sanitizer report or a hang is a finding.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "database/access/table.h"
#include "database/storage/database_creator.h"
#include "database/storage/db_file_io.h"
#include "database/storage/db_stream.h"
#include "database/storage/field_types.h"
#include "platform/error.h"
#include "tools/dbtool/json_value.h"
#include "tools/dbtool/record_line.h"

namespace {

using namespace database;
using namespace database::storage;

// The database in memory and one cursor on its table, for the whole run.
struct TFixture {
  TFixture() : table(nullptr) {
    CreateDatabase(stream, TNewDatabaseOptions{});
    AddTable(stream, TNewTableDef{"T",
                                  {{"ID", ftAutoInc, 0, 0},
                                   {"Name", ftString, 20, 0},
                                   {"Code", ftFixedChar, 4, 0},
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
                                   {"M", ftMemo, 0, 0},
                                   {"G", ftGraphic, 0, 0}},
                                  {{"PK", TIndexOptions{}.Include(tiPrimary), {0}}}});
    registration = std::make_unique<TMemoryStreamRegistration>(stream);
    table.SetMediumType(mtMemory);
    table.SetDatabaseName(registration->Name());
    table.SetTableName("T");
    table.Open();
  }
  TDBMemoryStream stream;
  std::unique_ptr<TMemoryStreamRegistration> registration;
  access::TTable table;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static TFixture* fixture = new TFixture();  // lives until the process ends
  access::TTable& table = fixture->table;
  table.Insert();
  try {
    dbtool::ReadRecordLine(std::string_view(reinterpret_cast<const char*>(data), size), table);
  } catch (const dbtool::EJsonError&) {
    // A line the tool refuses: the expected answer.
  } catch (const platform::EError&) {
    // A value the engine refuses.
  }
  table.Cancel();
  return 0;
}
