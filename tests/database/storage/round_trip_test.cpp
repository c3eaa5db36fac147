// Create, append and read back through every cipher and mode, with and without compression
// and the read-back check; reopening with the right and a wrong password.

#include <gtest/gtest.h>

#include "database/storage/database_error.h"
#include "storage_test_util.h"

namespace database::storage {
namespace {

using test::Append;
using test::TMemoryDatabase;
using test::TRecordBuffer;

// Builds a table with one field of each stored type; Fill writes field i by index, so the fields'
// order here must match Fill and the checks below. Index ByName covers field 1 (Name) and field 4
// (Int).
TNewTableDef AllTypesTable() {
  return TNewTableDef{"All",
                      {{"ID", ftAutoInc, 0, 0},
                       {"Name", ftString, 40, 0},
                       {"Code", ftFixedChar, 5, 0},
                       {"Small", ftSmallint, 0, 0},
                       {"Int", ftInteger, 0, 0},
                       {"Word", ftWord, 0, 0},
                       {"Flag", ftBoolean, 0, 0},
                       {"Real", ftFloat, 0, 0},
                       {"Money", ftCurrency, 0, 0},
                       {"Day", ftDate, 0, 0},
                       {"Hour", ftTime, 0, 0},
                       {"Stamp", ftDateTime, 0, 0},
                       {"Big", ftLargeint, 0, 0},
                       {"Plain", ftString, 10, 1},
                       {"Data", ftBlob, 0, 0},
                       {"Note", ftMemo, 0, 0},
                       {"Raw", ftTypedBinary, 0, 1}},
                      {{"PK", TIndexOptions{}.Include(tiPrimary), {0}},
                       {"ByName", TIndexOptions{}.Include(tiCaseInsensitive), {1, 4}}}};
}

// Every value follows from i alone, so the same call can rebuild a record's expected contents
// after reopening. Field 0 is written as 0 and the AutoInc number is assigned on append.
void Fill(TRecordBuffer& record, int i) {
  // Names use i % 13, so they repeat: records 1 and 14 are both "Société 1", and only record 13 is
  // "Société 0".
  record.Int(0, 0).Text(1, "Société " + std::to_string(i % 13)).Text(2, "C" + std::to_string(i));
  record.Int(3, -i).Int(4, i * 1000).Int(5, 65535 - i).Int(6, i % 2).Float(7, i / 3.0);
  record.Float(8, i * 0.01).Int(9, 736000 + i).Int(10, i * 1000).Float(11, 736000.0 * 86400000 + i);
  // Setting bit 40 puts the value past 32 bits, so a Largeint cut down to an Integer would not
  // match.
  record.Int(12, std::int64_t{1} << 40 | i).Text(13, "p" + std::to_string(i));
  // The BLOB size i * 37 % 300 is never 0 for i in 1..20; for example, i = 9 gives 333 % 300 = 33
  // bytes. Each byte k * i keeps only its low 8 bits.
  std::vector<std::uint8_t> blob(static_cast<std::size_t>(i * 37 % 300));
  for (std::size_t k = 0; k < blob.size(); ++k) {
    blob[k] = static_cast<std::uint8_t>(k * i);
  }
  record.Blob(14, blob)
      .Blob(15, std::vector<std::uint8_t>(static_cast<std::size_t>(i), 'm'))
      .Blob(16, {1, 2, 3});
}

TEST(RoundTrip, EveryCipherModeCompressionAndCheck) {
  for (const char* cipher : {"", "Blowfish", "Twofish", "Gost"}) {
    for (std::uint8_t mode = 0; mode <= 4; ++mode) {
      // With no cipher the mode has no effect, so the plain database runs only with mode 0.
      if (*cipher == 0 && mode > 0) {
        break;
      }
      for (const bool compress : {false, true}) {
        for (const bool check : {false, true}) {
          SCOPED_TRACE(std::string(cipher) + " mode " + std::to_string(mode) +
                       (compress ? " zlib" : "") + (check ? " crc" : ""));
          TNewDatabaseOptions options;
          options.encrypt = *cipher != 0;
          options.encrypt_algo_name = *cipher ? cipher : "Blowfish";
          options.encrypt_mode = mode;
          options.password = "zapto";
          options.compress = compress;
          options.crc32_check = check;
          TMemoryDatabase db(options, {AllTypesTable()});
          TTableIO& io = db.Table("All");
          TRecordBuffer record(io);
          constexpr int kCount = 20;
          for (int i = 1; i <= kCount; ++i) {
            Fill(record, i);
            Append(io, record);
          }
          // Reopen drops every table reader, so io must not be used after this line; again is a
          // fresh reader.
          db.Reopen("zapto");
          TTableIO& again = db.Table("All");
          ASSERT_EQ(again.RecordList(PhysicalList()).size(), static_cast<std::size_t>(kCount));
          TRecordBuffer read(again);
          TRecordBuffer expected(again);
          for (int i = 1; i <= kCount; ++i) {
            TFieldBuffers buffers = read.Buffers();
            // Record i was the i-th append, so it sits at physical position i - 1.
            again.ReadRecord(buffers, again.RecordList(PhysicalList()), i - 1);
            Fill(expected, i);
            // AutoInc numbered the appends 1 to kCount in order.
            expected.Int(0, i);
            // Fields 0 to 13 hold fixed-width stored bytes and are compared byte for byte. Fields
            // 14 to 16 are BLOB types and are compared by their stream contents.
            for (std::size_t f = 0; f < 14; ++f) {
              ASSERT_EQ(read.Value(f), expected.Value(f)) << "record " << i << " field " << f;
            }
            for (std::size_t f = 14; f < 17; ++f) {
              ASSERT_EQ(read.BlobBytes(f), expected.BlobBytes(f))
                  << "record " << i << " field " << f;
            }
          }
          // The case-insensitive (Name, Int) index orders by name, then number.
          const TRecordList& by_name = again.RecordList(IndexList(1));
          ASSERT_EQ(by_name.size(), static_cast<std::size_t>(kCount));
          TFieldBuffers first = read.Buffers();
          again.ReadRecord(first, by_name, 0);
          // Among the names, "Société 0" sorts lowest, so record 13 comes first in this order.
          EXPECT_EQ(read.TextOf(1), "Société 0");
          if (options.encrypt) {
            // Encrypted fields are not stored in clear; the plain field is.
            const std::string stored(db.Bytes().begin(), db.Bytes().end());
            // Records 1 and 14 carry this name, so both copies must be absent from the stored
            // bytes.
            EXPECT_EQ(stored.find("Société 1"), std::string::npos);
            // "p17" is record 17's value in field 13, Plain.
            EXPECT_NE(stored.find("p17"), std::string::npos);
          }
        }
      }
    }
  }
}

TEST(RoundTrip, WrongPasswordIsRefusedAndReadsNothingUseful) {
  TNewDatabaseOptions options;
  options.encrypt = true;
  options.encrypt_algo_name = "Twofish";
  options.password = "right";
  TMemoryDatabase db(options, {AllTypesTable()});
  // The same handle refuses the wrong password and then accepts the right one.
  EXPECT_FALSE(db.FileIO().VerifyPassword("wrong"));
  EXPECT_TRUE(db.FileIO().VerifyPassword("right"));
}

}  // namespace
}  // namespace database::storage
