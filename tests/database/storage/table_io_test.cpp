// The table reader: loading, reading, appending, modifying and deleting records, checked in
// memory and in the bytes written.

#include <gtest/gtest.h>

#include "database/storage/blob_format.h"
#include "database/storage/database_error.h"
#include "database/storage/file_header_format.h"
#include "platform/byte_order.h"
#include "storage_test_util.h"
#include "table_io_inspector.h"

namespace database::storage {
namespace {

using test::Append;
using test::ExpectDatabaseError;
using test::ReadInt32At;
using test::TMemoryDatabase;
using test::TRecordBuffer;

// ID (AutoInc), Name (String 40), Amount (Float), Logo (Graphic).
TNewTableDef CompanyTable() {
  // The record image these fields give, as the layout test below reads it: a 4-byte ID at 0, a
  // 41-byte text at 4 (40 characters and a NUL), an 8-byte double at 45, then at 53 a 20-byte BLOB
  // header whose first three 4-byte values are the area offset, the value size and the area size.
  return TNewTableDef{"Societe",
                      {{"ID", ftAutoInc, 0, 0},
                       {"Name", ftString, 40, 0},
                       {"Amount", ftFloat, 0, 0},
                       {"Logo", ftGraphic, 0, 0}},
                      {}};
}

// Names match regardless of case, since "SOCIETE" opens "Societe". Two Opens need two Closes: the
// field definitions are still there after the first. A third Close on a closed reader leaves the
// count at zero.
TEST(TTableIO, OpenRaisesForAMissingTableAndCountsItsUsers) {
  TMemoryDatabase db({}, {CompanyTable()});
  TTableIO io(db.FileIO());
  io.SetTableName("Clients");
  ExpectDatabaseError([&] { io.Open(); }, "Table 'Clients' not found");
  EXPECT_EQ(TTableIOInspector(io).OpenCount(), 0);
  io.SetTableName("SOCIETE");
  io.Open();
  io.Open();
  EXPECT_EQ(io.TableNo(), 0);
  io.Close();
  EXPECT_EQ(io.FieldDefs().Count(), 4u);
  io.Close();
  io.Close();
  EXPECT_EQ(TTableIOInspector(io).OpenCount(), 0);
  EXPECT_EQ(io.FieldDefs().Count(), 0u);
}

TEST(TTableIO, FirstRecordLaysOutBlockImageAndBlobAtTheEnd) {
  TMemoryDatabase db({}, {CompanyTable()});
  TTableIO& io = db.Table("Societe");
  // Taken before the first append, since everything that append writes starts at the old end of
  // the file.
  const std::int64_t end = static_cast<std::int64_t>(db.Bytes().size());
  TRecordBuffer record(io);
  record.Text(1, "Sfax!").Float(2, 2.5).Blob(3, {1, 2, 3});
  EXPECT_EQ(Append(io, record), 0);
  const std::vector<std::uint8_t>& bytes = db.Bytes();
  const std::int64_t header = db.FileIO().TableHeaderOffset(0);
  EXPECT_EQ(ReadInt32At(bytes, header + kRecordTabOffsetOffset), end);
  EXPECT_EQ(ReadInt32At(bytes, header + kRecordTotalOffset), 1);
  EXPECT_EQ(ReadInt32At(bytes, header + kLastAutoIncOffset), 1);
  EXPECT_EQ(record.IntOf(0), 1);  // the cursor sees the value given
  // The record tab block: no next block, item 0 = (image, live), the other items zero.
  const std::int64_t image = end + 5124;
  // The block is 5124 bytes: a 4-byte link to the next block, then 1024 items of 5 bytes each (a
  // 4-byte image offset and a 1-byte flag, 0 for a live record).
  EXPECT_EQ(ReadInt32At(bytes, end), 0);
  EXPECT_EQ(ReadInt32At(bytes, end + 4), image);
  EXPECT_EQ(bytes[static_cast<std::size_t>(end + 8)], 0);
  EXPECT_TRUE(std::all_of(bytes.begin() + end + 9, bytes.begin() + end + 5124,
                          [](auto b) { return b == 0; }));
  // The image: ID 1, the text, a NUL and 35 zeros, the double, then the BLOB header.
  EXPECT_EQ(ReadInt32At(bytes, image), 1);
  const std::vector<std::uint8_t> text(bytes.begin() + image + 4, bytes.begin() + image + 45);
  std::vector<std::uint8_t> expected_text(41, 0);
  std::copy_n("Sfax!", 5, expected_text.begin());
  EXPECT_EQ(text, expected_text);
  // 53 bytes of fixed fields plus the 20-byte BLOB header give a 73-byte image, so the BLOB area
  // starts right after it.
  const std::int64_t blob_area = image + 73;
  EXPECT_EQ(ReadInt32At(bytes, image + 53), blob_area);
  EXPECT_EQ(ReadInt32At(bytes, image + 57), 3);
  // A 3-byte value gets a 64-byte area; with the sizes in the BLOB tests (0 to 64, 64 to 128, 300
  // to 320), the area is the next multiple of 64 above the size.
  EXPECT_EQ(ReadInt32At(bytes, image + 61), 64);
  // The index-less table ends with the BLOB area: 3 bytes then 61 zeros.
  EXPECT_EQ(static_cast<std::int64_t>(bytes.size()), blob_area + 64);
  EXPECT_EQ(bytes[static_cast<std::size_t>(blob_area)], 1);
  EXPECT_EQ(bytes[static_cast<std::size_t>(blob_area + 3)], 0);
}

TEST(TTableIO, TextBytesAfterTheNulAreZeroedOnAppend) {
  TMemoryDatabase db({}, {CompanyTable()});
  TTableIO& io = db.Table("Societe");
  TRecordBuffer record(io);
  // Fills all 41 bytes, the terminator's place included, so that bytes past the NUL at 5 are not
  // zero before the append.
  std::fill(record.Value(1).begin(), record.Value(1).end(), 'x');
  record.Value(1)[5] = 0;
  Append(io, record);
  const std::vector<std::uint8_t> expected = {'x', 'x', 'x', 'x', 'x', 0, 0, 0};
  // The append cleans the cursor's own buffer too, not only the bytes written to the file.
  EXPECT_EQ(std::vector<std::uint8_t>(record.Value(1).begin(), record.Value(1).begin() + 8),
            expected);
  // A text filling the whole buffer keeps its last byte as the terminator.
  std::fill(record.Value(1).begin(), record.Value(1).end(), 'y');
  Append(io, record);
  // Byte 40 is the 41st and last; the append sets it to 0, so the text keeps all 40 characters.
  EXPECT_EQ(record.Value(1)[40], 0);
  EXPECT_EQ(record.TextOf(1), std::string(40, 'y'));
}

TEST(TTableIO, RecordTabBlockBoundaryAt1024) {
  TMemoryDatabase db({}, {TNewTableDef{"T", {{"N", ftInteger, 0, 0}}, {}}});
  TTableIO& io = db.Table("T");
  TRecordBuffer record(io);
  for (int i = 0; i < 1024; ++i) {
    record.Int(0, i);
    Append(io, record);
  }
  const std::int64_t first_block = TTableIOInspector(io).RecordTabBlocks()[0];
  const std::int64_t end = static_cast<std::int64_t>(db.Bytes().size());
  // Record 1023's item in place, its image at the end of the file before it.
  EXPECT_EQ(ReadInt32At(db.Bytes(), first_block + 4 + 1023 * 5), end - 4);
  record.Int(0, 1024);
  EXPECT_EQ(Append(io, record), 1024);
  ASSERT_EQ(TTableIOInspector(io).RecordTabBlocks().size(), 2u);
  EXPECT_EQ(TTableIOInspector(io).RecordTabBlocks()[1], end);
  EXPECT_EQ(ReadInt32At(db.Bytes(), first_block), end);     // linked from the first block
  // Record 1024 opens a second block at the old end, and its image follows that block's 5124
  // bytes.
  EXPECT_EQ(ReadInt32At(db.Bytes(), end + 4), end + 5124);  // the image follows the new block
  EXPECT_EQ(ReadInt32At(db.Bytes(), end + 5124), 1024);
  // The reload must follow the link between the blocks to find all 1025 records.
  db.Reopen();
  TTableIO& again = db.Table("T");
  const TRecordList& list = again.RecordList(PhysicalList());
  ASSERT_EQ(list.size(), 1025u);
  TRecordBuffer read(again);
  TFieldBuffers buffers = read.Buffers();
  again.ReadRecord(buffers, list, 1024);
  EXPECT_EQ(read.IntOf(0), 1024);
  again.ReadRecord(buffers, list, 500);
  EXPECT_EQ(read.IntOf(0), 500);
}

TEST(TTableIO, AutoIncrementGivesTheNextValueAndKeepsTheLargestGiven) {
  TMemoryDatabase db({}, {CompanyTable()});
  TTableIO& io = db.Table("Societe");
  TRecordBuffer record(io);
  for (int i = 0; i < 10; ++i) {
    record.Int(0, 0);
    Append(io, record);
  }
  // Ten zeros were given the values 1 to 10 in turn.
  EXPECT_EQ(io.Header().last_auto_inc, 10);
  record.Int(0, 0);
  Append(io, record);
  EXPECT_EQ(record.IntOf(0), 11);
  record.Int(0, 50);
  Append(io, record);
  EXPECT_EQ(io.Header().last_auto_inc, 50);
  // A value below the counter is accepted but does not lower it.
  record.Int(0, 5);
  Append(io, record);
  EXPECT_EQ(io.Header().last_auto_inc, 50);
  // On a modify a 0 keeps the stored value; a larger one raises the counter in the file.
  TRecordBuffer change(io);
  change.Int(0, 0).Text(1, "changed");
  TFieldBuffers buffers = change.Buffers();
  // The ID of record 0 is 0 here, so the stored value 1 stays, as the read-back shows.
  io.ModifyRecord(buffers, 0, TFlushMode::Keep);
  TRecordBuffer read = test::ReadBack(io, 0);
  EXPECT_EQ(read.IntOf(0), 1);
  EXPECT_EQ(read.TextOf(1), "changed");
  change.Int(0, 70);
  buffers = change.Buffers();
  io.ModifyRecord(buffers, 0, TFlushMode::Keep);
  EXPECT_EQ(ReadInt32At(db.Bytes(), db.FileIO().TableHeaderOffset(0) + kLastAutoIncOffset), 70);
}

TEST(TTableIO, InactiveItemsAreLeftAlone) {
  TMemoryDatabase db({}, {CompanyTable()});
  TTableIO& io = db.Table("Societe");
  TRecordBuffer record(io);
  record.Text(1, "stored").Float(2, 1.5);
  Append(io, record);
  TRecordBuffer read(io);
  // An inactive item is neither filled by a read nor written by a modify, so the text set here
  // must survive the read.
  read.Text(1, "untouched").Inactive(1);
  TFieldBuffers buffers = read.Buffers();
  io.ReadRecord(buffers, io.RecordList(PhysicalList()), 0);
  EXPECT_EQ(read.TextOf(1), "untouched");
  EXPECT_EQ(read.FloatOf(2), 1.5);
  // A modify with the text inactive keeps the stored text.
  read.Float(2, 9.0);
  buffers = read.Buffers();
  io.ModifyRecord(buffers, 0, TFlushMode::Keep);
  TRecordBuffer check = test::ReadBack(io, 0);
  EXPECT_EQ(check.TextOf(1), "stored");
  EXPECT_EQ(check.FloatOf(2), 9.0);
}

TEST(TTableIO, DeletedRecordsStayCountedAndDisappearOnReload) {
  TMemoryDatabase db({}, {CompanyTable()});
  TTableIO& io = db.Table("Societe");
  TRecordBuffer record(io);
  for (int i = 0; i < 3; ++i) {
    record.Int(0, 0);
    Append(io, record);
  }
  io.DeleteRecord(1, TFlushMode::Keep);
  EXPECT_EQ(io.RecordList(PhysicalList()).size(), 2u);
  EXPECT_EQ(io.RecordList(PhysicalList())[1].RecordNo, 2);
  // The item of record 1 is one 5-byte item after item 0, past the block's 4-byte link; its flag
  // byte, 4 bytes into the item, turns to 1 on delete.
  const std::int64_t item = TTableIOInspector(io).RecordTabBlocks()[0] + 4 + 5;
  EXPECT_EQ(db.Bytes()[static_cast<std::size_t>(item + 4)], 1);
  db.Reopen();
  TTableIO& again = db.Table("Societe");
  EXPECT_EQ(again.RecordList(PhysicalList()).size(), 2u);
  // The total still counts the deleted record, so the next append gets number 3 and number 1 is
  // not given again.
  EXPECT_EQ(again.Header().record_total, 3);
  record.Int(0, 0);
  EXPECT_EQ(Append(again, record), 3);
  // On the physical list a position maps to itself while it is in range, and to -1 past its end.
  EXPECT_EQ(again.PhysicalPosition(again.RecordList(PhysicalList()), 2), 2);
  EXPECT_EQ(again.PhysicalPosition(again.RecordList(PhysicalList()), 3), -1);
}

TEST(TTableIO, ReadFieldOfRecordDecodesOneField) {
  // With encryption on, the field still comes back decoded, both for the text and for a BLOB value
  // of 1000 bytes.
  TMemoryDatabase db(test::EncryptedOptions("pw"), {CompanyTable()});
  TTableIO& io = db.Table("Societe");
  TRecordBuffer record(io);
  record.Text(1, "Tunis").Blob(3, std::vector<std::uint8_t>(1000, 7));
  Append(io, record);
  crypto::TMemoryStream value;
  io.ReadFieldOfRecord(value, 0, 1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(value.Bytes().data())), "Tunis");
  io.ReadFieldOfRecord(value, 0, 3);
  EXPECT_EQ(std::vector<std::uint8_t>(value.Bytes().begin(), value.Bytes().end()),
            std::vector<std::uint8_t>(1000, 7));
}

TEST(TTableIO, ModifyRefusesAnImageOutsideTheFile) {
  // A record tab item of a damaged file points far past its end, or into its fixed blocks:
  // the modify raises before writing anything, instead of growing or overwriting the file.
  for (const std::int32_t offset : {0x7FFF0000, 100}) {
    SCOPED_TRACE(offset);
    TMemoryDatabase db({}, {CompanyTable()});
    {
      TTableIO& io = db.Table("Societe");
      TRecordBuffer record(io);
      record.Text(1, "a");
      Append(io, record);
      // Overwrites item 0's image offset, the 4 bytes right after the block's link.
      platform::StoreLE32(db.Bytes(),
                          static_cast<std::size_t>(TTableIOInspector(io).RecordTabBlocks()[0]) + 4,
                          static_cast<std::uint32_t>(offset));
    }
    db.Reopen();
    TTableIO& io = db.Table("Societe");
    const std::vector<std::uint8_t> before = db.Bytes();
    TRecordBuffer record(io);
    record.Text(1, "b");
    TFieldBuffers buffers = record.Buffers();
    EXPECT_THROW(io.ModifyRecord(buffers, 0, TFlushMode::Keep), EDatabaseError);
    // The whole file is compared, so any partial write before the error would show.
    EXPECT_EQ(db.Bytes(), before);
  }
}

TEST(TTableIO, WritesAreRefusedOnAReadOnlyDatabase) {
  TMemoryDatabase db({}, {CompanyTable()});
  // Reopens the same in-memory file with read access only, so that a new reader can load the table
  // but cannot write it.
  db.FileIO().Close();
  db.FileIO().Open(db.Name(), mtMemory, 0, platform::TFileAccess::Read,
                   platform::TFileShare::DenyNone);
  TTableIO io(db.FileIO());
  io.SetTableName("Societe");
  io.Open();
  TRecordBuffer record(io);
  TFieldBuffers buffers = record.Buffers();
  EXPECT_THROW(io.AppendRecord(buffers, TFlushMode::Keep), EDatabaseError);
  // The refused append leaves the in-memory record total at zero.
  EXPECT_EQ(io.Header().record_total, 0);
}

}  // namespace
}  // namespace database::storage
