// The database check: what it must find in damaged files and what it must let pass in sound
// ones.

#include "database/storage/db_check.h"

#include <gtest/gtest.h>

#include <functional>

#include "database/storage/file_header_format.h"
#include "platform/byte_order.h"
#include "storage_test_util.h"
#include "table_io_inspector.h"

namespace database::storage {
namespace {

using test::Append;
using test::TMemoryDatabase;
using test::TRecordBuffer;

// ID (AutoInc), W (Integer); a primary index on ID and a unique one on W.
TNewTableDef Table() {
  return TNewTableDef{"T",
                      {{"ID", ftAutoInc, 0, 0}, {"W", ftInteger, 0, 0}},
                      {{"PK", TIndexOptions{}.Include(tiPrimary), {0}},
                       {"UW", TIndexOptions{}.Include(tiUnique), {1}}}};
}

std::vector<std::string> Check(std::vector<std::uint8_t> bytes) {
  TDBMemoryStream stream(std::move(bytes));
  TMemoryStreamRegistration registration(stream);
  TDBFileIO io;
  io.Open(registration.Name(), mtMemory, 0, platform::TFileAccess::ReadWrite,
          platform::TFileShare::DenyNone);
  return CheckDatabase(io).findings;
}

std::string Joined(const std::vector<std::string>& findings) {
  std::string text;
  for (const std::string& finding : findings) {
    text += finding + "\n";
  }
  return text;
}

TEST(CheckDatabase, FindsCutFilesSharedImagesAndRepeatedUniqueKeys) {
  TMemoryDatabase db({}, {Table()});
  TTableIO& table = db.Table("T");
  for (const int w : {30, 10, 20}) {
    TRecordBuffer record(table);
    record.Int(1, w);
    Append(table, record);
  }
  const std::vector<std::uint8_t> sound = db.Bytes();
  ASSERT_EQ(Check(sound), std::vector<std::string>{});
  const auto record_tab = TTableIOInspector(table).RecordTabBlocks()[0];
  const auto image_of = [&](std::int32_t record_no) {
    return TTableIOInspector(table).RecordTabItems()[static_cast<std::size_t>(record_no)].data_offset;
  };

  struct TCase {
    const char* what;
    std::function<void(std::vector<std::uint8_t>&)> damage;
    const char* finding;
  };
  const std::vector<TCase> cases = {
      {"cut after the file header", [](auto& b) { b.resize(12); }, "file ends at byte 12"},
      {"cut before the processing block", [](auto& b) { b.resize(2317); },
       "file ends at byte 2317"},
      {"cut before the table directory", [](auto& b) { b.resize(2789); }, "file ends at byte 2789"},
      {"two records on one image",
       [&](auto& b) { platform::StoreLE32(b, record_tab + 4 + 5 * 2, std::uint32_t(image_of(1))); },
       "records 1 and 2 share image bytes"},
      {"a primary key twice",
       [&](auto& b) { platform::StoreLE32(b, static_cast<std::size_t>(image_of(1)), 1); },
       "index 'PK': records 0 and 1 share the same key in a unique index"},
      {"a unique key twice",
       [&](auto& b) { platform::StoreLE32(b, static_cast<std::size_t>(image_of(2)) + 4, 10); },
       "index 'UW': records 1 and 2 share the same key in a unique index"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::uint8_t> bytes = sound;
    c.damage(bytes);
    const std::string findings = Joined(Check(bytes));
    EXPECT_NE(findings.find(c.finding), std::string::npos) << findings;
  }
}

TEST(CheckDatabase, PassesChainsThatSkipDeletedRecords) {
  // A modify relinks a moved record past the deleted records that lay before it, so a chain
  // may legitimately leave deleted records out; it must still hold every live one.
  TMemoryDatabase db({}, {Table()});
  TTableIO& table = db.Table("T");
  for (const int w : {10, 20, 30}) {
    TRecordBuffer record(table);
    record.Int(1, w);
    Append(table, record);
  }
  table.DeleteRecord(1, TFlushMode::Keep);
  TRecordBuffer moved(table);
  moved.Int(0, 3).Int(1, 5);
  TFieldBuffers buffers = moved.Buffers();
  table.ModifyRecord(buffers, 1, TFlushMode::Keep);
  EXPECT_EQ(Check(db.Bytes()), std::vector<std::string>{});

  // Cut out of its chain, a live record is named.
  std::vector<std::uint8_t> bytes = db.Bytes();
  const std::int32_t uw_tab = TTableIOInspector(table).IndexTabBlocks(1)[0];
  platform::StoreLE32(bytes, static_cast<std::size_t>(uw_tab) + 4 + 2 * 8 + 4, 0xFFFFFFFF);
  EXPECT_NE(Joined(Check(bytes))
                .find("index 'UW': chain visits 1 of 3 records; live record 0 "
                      "missing from it"),
            std::string::npos)
      << Joined(Check(bytes));
}

// A text index chain in another order than the comparison's (as a build with another
// collation wrote it) is named with the first pair the other way round and both keys.
TEST(CheckDatabase, NamesTextChainsOutOfWindowsOrder) {
  TMemoryDatabase db({}, {TNewTableDef{"T",
                                       {{"Name", ftString, 8, 0}},
                                       {{"ByName", TIndexOptions{}, {0}}}}});
  TTableIO& table = db.Table("T");
  for (const char* name : {"b1", "b2", "b3"}) {
    TRecordBuffer record(table);
    record.Text(0, name);
    Append(table, record);
  }
  ASSERT_EQ(Check(db.Bytes()), std::vector<std::string>{});
  // The chain stays 0, 1, 2; the keys become "_x", ":x" and "zz": Windows puts ":x" first.
  std::vector<std::uint8_t> bytes = db.Bytes();
  const char* const keys[] = {"_x", ":x", "zz"};
  for (std::int32_t r = 0; r < 3; ++r) {
    const auto at = static_cast<std::size_t>(TTableIOInspector(table).RecordTabItems()[r].data_offset) +
                    static_cast<std::size_t>(table.FieldOffsets()[0]);
    bytes[at] = static_cast<std::uint8_t>(keys[r][0]);
    bytes[at + 1] = static_cast<std::uint8_t>(keys[r][1]);
  }
  EXPECT_EQ(Check(bytes), std::vector<std::string>{
                              "table 'T' index 'ByName': record 0 ('_x') comes before record 1 "
                              "(':x') out of key order"});
}

}  // namespace
}  // namespace database::storage
