// The table cursor on database files made by the storage engine: opening by name, reading
// in cursor order, editing, inserting, posting, deleting, and the cursor's error messages.

#include "database/access/table.h"

#include "access_test_util.h"
#include "database/access/database.h"
#include "database/access/session.h"
#include "database/access/value_convert.h"
#include "platform/file_system.h"
#include "tests/database/storage/table_io_inspector.h"

namespace database::access {
namespace {

using test::AccessTest;
using test::ExpectDatabaseError;

// Tests here build their files with MakeDatabase, whose pairs become the Societe and CapitalS
// values of rows numbered from ID 1.
class TTableTest : public AccessTest {
 protected:
  // A cursor named Societe_tbl on `table` of `path`, not yet open.
  std::unique_ptr<TTable> Cursor(const std::string& path, const std::string& table = "Societe") {
    auto cursor = std::make_unique<TTable>(nullptr);
    cursor->SetName("Societe_tbl");
    cursor->SetDatabaseName(path);
    cursor->SetTableName(table);
    return cursor;
  }

  // The names come in the cursor's current index order, and the walk leaves the cursor at Eof.
  std::vector<std::string> Names(TTable& cursor) {
    std::vector<std::string> names;
    for (cursor.First(); !cursor.Eof(); cursor.Next()) {
      names.push_back(cursor.FieldByName("Societe").AsString());
    }
    return names;
  }
};

TEST_F(TTableTest, OpensByPathAndReadsInPrimaryIndexOrder) {
  // The IDs follow the insertion order, so the primary order differs from the alphabetical one.
  const std::string path = MakeDatabase({{"Zeta", 1}, {"alpha", 2}, {"Mu", 3}});
  auto cursor = Cursor(path, "societe");  // letter case of the table name is ignored
  cursor->Open();
  EXPECT_EQ(cursor->State(), dsBrowse);
  EXPECT_EQ(cursor->RecordCount(), 3);
  EXPECT_EQ(cursor->IndexIdx(), 0);  // the primary index "ID"
  EXPECT_EQ(Names(*cursor), (std::vector<std::string>{"Zeta", "alpha", "Mu"}));
  ASSERT_EQ(cursor->FieldDefs().size(), 5u);
  // Societe holds 40 characters, which is the limit TextsAreCutToTheFieldSize relies on; the field
  // at index 2 has no size.
  EXPECT_EQ(cursor->FieldDefs()[1].size, 40);
  EXPECT_EQ(cursor->FieldDefs()[2].size, 0);
  ASSERT_EQ(cursor->IndexDefs().size(), 2u);
  EXPECT_EQ(cursor->IndexDefs()[1].fields, "Societe");

  // "BYNAME" matches the ByName index despite the letter case. Changing the index moves the cursor
  // back to record 1.
  cursor->SetIndexName("BYNAME");
  EXPECT_EQ(cursor->RecNo(), 1);
  // "alpha" sorts before "Mu", so this index does not put capitals ahead of lower-case letters.
  EXPECT_EQ(Names(*cursor), (std::vector<std::string>{"alpha", "Mu", "Zeta"}));
  cursor->Last();
  EXPECT_EQ(cursor->FieldByName("societe").AsString(), "Zeta");
  EXPECT_EQ(cursor->RecNo(), 3);
  // Stepping back from Zeta lands on Mu, the third record written.
  cursor->Prior();
  EXPECT_EQ(cursor->FieldValues("ID"), TValue(std::int64_t{3}));
  // Blanks after the ";" separator are accepted, and each value keeps its field's type: text, then
  // float.
  const std::vector<TValue> values = cursor->FieldValuesArray("Societe; CapitalS");
  EXPECT_EQ(values, (std::vector<TValue>{std::string("Mu"), 3.0}));
}

TEST_F(TTableTest, RecNoIgnoresOutOfRangeValuesAndBookmarksReturn) {
  const std::string path = MakeDatabase({{"A", 1}, {"B", 2}, {"C", 3}});
  auto cursor = Cursor(path);
  cursor->Open();
  int scrolls = 0;
  cursor->AfterScroll = [&](TDBRecordDataSet&) { ++scrolls; };
  cursor->SetRecNo(3);
  EXPECT_EQ(cursor->FieldByName("Societe").AsString(), "C");
  // The bookmark must be taken while the cursor is on C; GotoBookmark later returns to it from
  // another record.
  const std::int32_t bookmark = cursor->GetBookmark().value();
  cursor->SetRecNo(4);  // beyond RecordCount: ignored
  cursor->SetRecNo(3);  // unchanged: ignored
  // Only the first SetRecNo(3) moved the cursor, so it is the only one that raised AfterScroll.
  EXPECT_EQ(scrolls, 1);
  cursor->SetRecNo(0);  // lands on the first record
  EXPECT_EQ(cursor->FieldByName("Societe").AsString(), "A");
  cursor->GotoBookmark(bookmark);
  EXPECT_EQ(cursor->FieldByName("Societe").AsString(), "C");
  // No record of this three-record table carries bookmark 77.
  ExpectDatabaseError([&] { cursor->GotoBookmark(77); }, "Bookmark not found");
}

TEST_F(TTableTest, EditPostRewritesTheRecordAndCloseWithoutPostChangesNothing) {
  const std::string path = MakeDatabase({{"Old", 10}});
  {
    auto cursor = Cursor(path);
    cursor->Open();
    cursor->Edit();
    cursor->FieldByName("Societe").SetAsString("Changed");
    // The snapshot is taken after the field change but before Close, so any write by Close would
    // show as a difference.
    const auto before = FileBytes(path);
    cursor->Close();  // unposted: discarded
    EXPECT_EQ(FileBytes(path), before);
  }
  auto cursor = Cursor(path);
  cursor->Open();
  EXPECT_EQ(cursor->FieldByName("Societe").AsString(), "Old");
  cursor->Edit();
  // CapitalS accepts a text with blanks as group separators and stores the number 1234567.
  cursor->SetFieldValuesArray("Societe;CapitalS", {std::string("New"), std::string("1 234 567")});
  cursor->Post();
  EXPECT_EQ(cursor->State(), dsBrowse);
  cursor->Close();
  // Reopening reads the record back from the file, which proves the post was written.
  cursor->Open();
  EXPECT_EQ(cursor->FieldByName("Societe").AsString(), "New");
  EXPECT_EQ(cursor->FieldByName("CapitalS").AsFloat(), 1234567.0);
  EXPECT_EQ(cursor->RecordCount(), 1);
}

TEST_F(TTableTest, EditOnEmptyTableInsertsWithNewRecordDefaults) {
  const std::string path = MakeDatabase();
  auto cursor = Cursor(path);
  std::vector<std::string> events;
  cursor->BeforeInsert = [&](TDBRecordDataSet&) { events.push_back("BeforeInsert"); };
  cursor->OnNewRecord = [&](TDBRecordDataSet&) { events.push_back("OnNewRecord"); };
  cursor->AfterInsert = [&](TDBRecordDataSet&) { events.push_back("AfterInsert"); };
  cursor->BeforePost = [&](TDBRecordDataSet&) { events.push_back("BeforePost"); };
  cursor->AfterPost = [&](TDBRecordDataSet&) { events.push_back("AfterPost"); };
  cursor->Open();
  EXPECT_TRUE(cursor->FieldByName("Societe").IsNull());  // no current record
  // Edit on an empty table starts an insert; the events checked below show it went through the
  // full insert sequence.
  cursor->Edit();
  EXPECT_EQ(cursor->State(), dsInsert);
  // A new record's Created field starts at today's date.
  EXPECT_EQ(cursor->FieldByName("Created").AsDateTime(), Today());
  // The ID stays 0 until the post, when the table reader assigns it.
  EXPECT_EQ(cursor->FieldByName("ID").AsInteger(), 0);
  EXPECT_EQ(cursor->FieldByName("Societe").AsString(), "");
  cursor->FieldByName("Societe").SetAsString("ZELMORIC");
  cursor->Post();
  EXPECT_EQ(events, (std::vector<std::string>{"BeforeInsert", "OnNewRecord", "AfterInsert",
                                              "BeforePost", "AfterPost"}));
  EXPECT_EQ(cursor->RecordCount(), 1);
  EXPECT_EQ(cursor->FieldByName("ID").AsInteger(), 1);  // given by the table reader
  EXPECT_EQ(cursor->FieldByName("Societe").AsString(), "ZELMORIC");

  auto config = Cursor(path, "Config");
  config->Open();
  config->Edit();
  // Install_Date starts at date zero, and its text is date zero in the user's locale format rather
  // than an empty string.
  EXPECT_EQ(config->FieldByName("Install_Date").AsDateTime(), TDateTime{0});
  EXPECT_EQ(config->FieldByName("Install_Date").AsString(),
            DateToText(TDateTime{0}, platform::UserLocaleFormat()));
  // Cancel drops the pending insert, so the table stays empty.
  config->Cancel();
  EXPECT_EQ(config->RecordCount(), 0);
}

TEST_F(TTableTest, InsertAndModifyKeepTheIndexOrderAndDeleteMovesBack) {
  const std::string path = MakeDatabase({{"B", 1}, {"D", 2}});
  auto cursor = Cursor(path);
  cursor->SetIndexName("ByName");
  cursor->Open();
  cursor->Insert();
  cursor->FieldByName("Societe").SetAsString("C");
  cursor->Post();
  EXPECT_EQ(cursor->RecNo(), 2);  // the new record is current, at its index position
  EXPECT_EQ(Names(*cursor), (std::vector<std::string>{"B", "C", "D"}));
  cursor->First();
  // Renaming B, the first record, to E moves it to the end of the ByName order, and it stays
  // current there.
  cursor->Edit();
  cursor->FieldByName("Societe").SetAsString("E");
  cursor->Post();
  EXPECT_EQ(cursor->RecNo(), 3);
  EXPECT_EQ(Names(*cursor), (std::vector<std::string>{"C", "D", "E"}));
  cursor->Last();
  // Deleting the last record makes the one before it, D, current at RecNo 2.
  cursor->Delete();
  EXPECT_EQ(cursor->RecordCount(), 2);
  EXPECT_EQ(cursor->RecNo(), 2);
  EXPECT_EQ(cursor->FieldByName("Societe").AsString(), "D");

  // The physical order: a new record goes to the end and the current record stays.
  cursor->SetIndexName("");
  cursor->Close();
  cursor->Open();
  EXPECT_EQ(cursor->IndexIdx(), 0);  // back to the primary index
  // In primary order D (ID 2) precedes C (ID 3), because C was inserted after D.
  EXPECT_EQ(Names(*cursor), (std::vector<std::string>{"D", "C"}));
}

TEST_F(TTableTest, TableNameBeforeDatabaseNameIsCleared) {
  const std::string path = MakeDatabase();
  TTable cursor(nullptr);
  cursor.SetName("Config_tbl");
  cursor.SetTableName("Config");
  // Setting the database name after the table name clears the table name, so the open below looks
  // for a table named ''.
  cursor.SetDatabaseName(path);
  EXPECT_EQ(cursor.TableName(), "");
  ExpectDatabaseError([&] { cursor.Open(); }, "Config_tbl: Table '' not found");
  EXPECT_FALSE(cursor.Active());
  EXPECT_EQ(Session().FindDatabase(path), nullptr);  // released again
}

TEST_F(TTableTest, DatabaseNameSetAgainWhileOpenClearsTheNamesButKeepsTheCursorOrder) {
  const std::string path = MakeDatabase({{"B", 1}, {"D", 2}});
  auto cursor = Cursor(path);
  cursor->SetIndexName("ByName");
  cursor->Open();
  cursor->SetDatabaseName(path);  // unchanged: allowed while open, the names are cleared
  EXPECT_EQ(cursor->TableName(), "");
  EXPECT_EQ(cursor->IndexName(), "");
  EXPECT_EQ(cursor->IndexIdx(), 1);  // the records are still shown in that index's order
  // The insert is placed by the index kept from before, even though IndexName now reads empty.
  cursor->Insert();
  cursor->FieldByName("Societe").SetAsString("C");
  cursor->Post();
  EXPECT_EQ(cursor->RecNo(), 2);  // placed by the index, and current
  EXPECT_EQ(Names(*cursor), (std::vector<std::string>{"B", "C", "D"}));
}

TEST_F(TTableTest, DisconnectClosesEveryCursorEvenWhenACloseHandlerRaises) {
  const std::string path = MakeDatabase({{"A", 1}});
  auto first = Cursor(path);
  auto second = Cursor(path);
  first->Open();
  second->Open();
  // Only the second cursor's close raises, so the test shows that the raise does not stop the
  // disconnect.
  second->BeforeClose = [](TDBRecordDataSet&) { throw EDatabaseError("refused"); };
  TDatabase& database = *first->Database();
  // The password is set so that the test can show the disconnect clearing it as well.
  database.SetPassword("any");
  // The handler's error reaches the caller only after the disconnect has finished its work.
  ExpectDatabaseError([&] { database.SetConnected(false); }, "refused");
  // Neither cursor is left pointing at the table readers the disconnect freed.
  EXPECT_FALSE(first->Active());
  EXPECT_FALSE(second->Active());
  EXPECT_EQ(second->Database(), nullptr);
  EXPECT_FALSE(database.Connected());
  EXPECT_FALSE(database.PasswordSet());
  // Both cursors have released the database object, so it counts no users.
  EXPECT_EQ(database.RefCount(), 0);
  second->BeforeClose = nullptr;
  second->Open();  // works again on the same database object
  EXPECT_EQ(second->FieldByName("Societe").AsString(), "A");
}

TEST_F(TTableTest, TwoCursorsShareOneTemporaryDatabaseAndTableReader) {
  const std::string path = MakeDatabase({{"A", 1}});
  auto first = Cursor(path);
  auto second = Cursor(path);
  second->SetDatabaseName(path + "");  // same text; letter case differences match too
  // The table name differs only in letter case and still opens the same table.
  second->SetTableName("SOCIETE");
  first->Open();
  second->Open();
  ASSERT_EQ(first->Database(), second->Database());
  TDatabase& database = *first->Database();
  // Neither cursor named a database object, so one was made from the path and shared by both.
  EXPECT_TRUE(database.Temporary());
  EXPECT_EQ(database.RefCount(), 2);
  EXPECT_EQ(first->TableIO(), second->TableIO());
  // The two cursors share one table reader, which counts two opens.
  EXPECT_EQ(storage::TTableIOInspector(*first->TableIO()).OpenCount(), 2);
  first->Close();
  // Closing one cursor leaves the other readable and editable on the shared reader.
  EXPECT_EQ(second->FieldByName("Societe").AsString(), "A");
  second->Edit();
  second->FieldByName("Societe").SetAsString("B");
  second->Post();
  second->Close();
  // Once the last cursor closes, the temporary database object is gone from the session.
  EXPECT_EQ(Session().FindDatabase(path), nullptr);
}

TEST_F(TTableTest, ReadOnlyRules) {
  const std::string path = MakeDatabase({{"A", 1}});
  auto cursor = Cursor(path);
  cursor->SetReadOnly(true);
  cursor->Open();
  ExpectDatabaseError([&] { cursor->Edit(); }, "Societe_tbl: Cannot modify a read-only dataset");
  ExpectDatabaseError([&] { cursor->Insert(); }, "Societe_tbl: Cannot modify a read-only dataset");
  cursor->SetReadOnly(false);  // takes effect at the next attempt
  cursor->Edit();
  cursor->Cancel();
  cursor->Close();

  // With the file marked read-only, the open still succeeds, but every change is refused.
  ASSERT_TRUE(platform::FileSetAttr(path, platform::kFileAttrReadOnly));
  const auto before = FileBytes(path);
  cursor->Open();
  EXPECT_EQ(cursor->FieldByName("Societe").AsString(), "A");
  ExpectDatabaseError([&] { cursor->Edit(); }, "Societe_tbl: Cannot modify a read-only dataset");
  ExpectDatabaseError([&] { cursor->Delete(); }, "Societe_tbl: Cannot modify a read-only dataset");
  cursor->Close();
  // The file bytes are unchanged, so neither the refused edit nor the refused delete wrote
  // anything.
  EXPECT_EQ(FileBytes(path), before);
}

TEST_F(TTableTest, WrongStatesAndNamesGiveTheirMessagesAndLeaveTheFileAlone) {
  const std::string path = MakeDatabase({{"A", 1}});
  const auto before = FileBytes(path);
  auto cursor = Cursor(path);
  ExpectDatabaseError([&] { cursor->First(); },
                      "Societe_tbl: Cannot perform this operation on a closed dataset");
  cursor->Open();
  ExpectDatabaseError([&] { cursor->FieldByName("Nom"); }, "Societe_tbl: Field 'Nom' not found");
  ExpectDatabaseError([&] { cursor->Post(); }, "Societe_tbl: Dataset not in edit or insert mode");
  // A field cannot be set while the cursor is only browsing.
  ExpectDatabaseError([&] { cursor->FieldByName("Societe").SetAsString("X"); },
                      "Societe_tbl: Dataset not in edit or insert mode");
  ExpectDatabaseError([&] { cursor->SetTableName("Config"); },
                      "Societe_tbl: Cannot perform this operation on an open dataset");
  ExpectDatabaseError([&] { cursor->SetDatabaseName("x"); },
                      "Societe_tbl: Cannot perform this operation on an open dataset");
  ExpectDatabaseError([&] { cursor->SetSessionName("x"); },
                      "Societe_tbl: Cannot perform this operation on an open dataset");
  ExpectDatabaseError([&] { cursor->FieldByName("Logo").Value(); }, "General error");
  cursor->Edit();
  ExpectDatabaseError([&] { cursor->FieldByName("CapitalS").SetAsString("12abc"); },
                      "'12abc' is not a valid floating point value");
  // 1 << 40 = 1099511627776 does not fit the ID field, and the message shows the value in decimal.
  ExpectDatabaseError([&] { cursor->FieldByName("ID").SetAsInteger(std::int64_t{1} << 40); },
                      "Value '1099511627776' is out of range for this field");
  // No month 31 exists, whichever part of the date is read as the month.
  ExpectDatabaseError([&] { cursor->FieldByName("Created").SetAsString("31/31/2024"); },
                      "'31/31/2024' is not a valid date");
  // Two fields are named but only one value is given.
  ExpectDatabaseError([&] { cursor->SetFieldValuesArray("Societe;CapitalS", {std::string("Y")}); },
                      "Societe_tbl: Field count and value count differ");
  // None of the failed assignments above reached the record: CapitalS still holds its stored 1.0.
  EXPECT_FALSE(cursor->Modified());  // nothing was written
  EXPECT_EQ(cursor->FieldByName("CapitalS").AsFloat(), 1.0);
  cursor->Close();
  EXPECT_EQ(FileBytes(path), before);

  // The file does not exist, so the open fails before any database object stays registered.
  auto missing = Cursor(Path("absent.zmc"));
  ExpectDatabaseError([&] { missing->Open(); }, "Cannot open file " + Path("absent.zmc"));
  // Setting the password on the cursor also tries to open the file and fails the same way.
  ExpectDatabaseError([&] { missing->SetPassword("zapto"); },
                      "Cannot open file " + Path("absent.zmc"));
  EXPECT_EQ(Session().FindDatabase(Path("absent.zmc")), nullptr);
  missing->SetSessionName("Nowhere");
  // The session name is checked at open: no session carries this name.
  ExpectDatabaseError([&] { missing->Open(); }, "Invalid session name Nowhere");
}

TEST_F(TTableTest, TextsAreCutToTheFieldSize) {
  const std::string path = MakeDatabase({{"A", 1}});
  auto cursor = Cursor(path);
  cursor->Open();
  cursor->Edit();
  // Fifty characters are stored as the first 40, the Societe field size, without an error.
  cursor->FieldByName("Societe").SetAsString(std::string(50, 'x'));
  cursor->FieldByName("CapitalS").SetAsString("(1 500)");  // the numeric edit's display form
  cursor->Post();
  EXPECT_EQ(cursor->FieldByName("Societe").AsString(), std::string(40, 'x'));
  EXPECT_EQ(cursor->FieldByName("CapitalS").AsFloat(), -1500.0);

  // A number left empty clears the field instead of refusing the record.
  cursor->Edit();
  cursor->FieldByName("CapitalS").SetAsString("");
  cursor->Post();
  // The emptied number reads back as 0.0.
  EXPECT_EQ(cursor->FieldByName("CapitalS").AsFloat(), 0.0);
}

TEST_F(TTableTest, BrowseCheckPostsModifiedAndCancelsUnmodified) {
  const std::string path = MakeDatabase({{"A", 1}, {"B", 2}});
  auto cursor = Cursor(path);
  cursor->Open();
  cursor->Insert();
  // Moving off an insert that was never modified cancels it instead of posting an empty record.
  cursor->Next();  // unmodified insert: cancelled
  EXPECT_EQ(cursor->RecordCount(), 2);
  cursor->First();
  cursor->Edit();
  cursor->FieldByName("Societe").SetAsString("A2");
  cursor->Next();  // modified: posted
  EXPECT_EQ(cursor->FieldByName("Societe").AsString(), "B");
  cursor->First();
  EXPECT_EQ(cursor->FieldByName("Societe").AsString(), "A2");
}

TEST_F(TTableTest, CalculatedFieldsAreComputedInTheirOwnState) {
  const std::string path = MakeDatabase({{"A", 1}, {"B", 2}});
  auto cursor = Cursor(path);
  // The calculated field is added before Open so that it is part of the record layout.
  TField& doubled = cursor->AddCalcField("Doubled", storage::ftFloat);
  cursor->OnCalcFields = [&](TDBRecordDataSet& sender) {
    EXPECT_EQ(sender.State(), dsCalcFields);
    doubled.SetAsFloat(sender.FieldByName("CapitalS").AsFloat() * 2);
  };
  cursor->Open();
  // The field is found despite the different letter case; 1.0 × 2 gives 2.0.
  EXPECT_EQ(cursor->FieldByName("doubled").AsFloat(), 2.0);
  cursor->Next();
  // Record B has CapitalS 2, so moving to it recomputes the field as 4.0.
  EXPECT_EQ(doubled.AsFloat(), 4.0);
  // The record buffer ends 5 bytes after the bookmark's offset.
  EXPECT_EQ(cursor->Layout().bookmark_offset + 5, cursor->Layout().buffer_size);
}

}  // namespace
}  // namespace database::access

namespace database::access {
namespace {

// Keys 10, 20, 30, 40 under a primary index on K, the cursor's order.
class TKeyedCursorTest : public test::AccessTest {
 protected:
  // Each key k is written with the name "n" followed by k, and the file comes from MakeTable's
  // default file name.
  std::unique_ptr<TTable> OpenKeys(std::vector<std::int64_t> keys = {10, 20, 30, 40}) {
    const storage::TNewTableDef def{
        "K",
        {{"K", storage::ftInteger, 0, 0}, {"N", storage::ftString, 10, 0}},
        {{"ByK", storage::TIndexOptions{}.Include(storage::tiPrimary), {0}}}};
    const std::string path = MakeTable(def, keys.size(), [&](auto& record, std::size_t i) {
      record.Int(0, keys[i]).Text(1, "n" + std::to_string(keys[i]));
    });
    auto cursor = std::make_unique<TTable>(nullptr);
    cursor->SetName("K_tbl");
    cursor->SetDatabaseName(path);
    cursor->SetTableName("K");
    cursor->Open();
    return cursor;
  }

  static std::vector<std::int64_t> Keys(TTable& cursor) {
    std::vector<std::int64_t> keys;
    for (cursor.First(); !cursor.Eof(); cursor.Next()) {
      keys.push_back(cursor.FieldByName("K").AsInteger());
    }
    return keys;
  }
};

// A modified key moves the record in the cursor order to where the index puts it, forward
// and backward, as a refresh would show it.
TEST_F(TKeyedCursorTest, EditedKeyMovesTheRecordWhereTheIndexPutsIt) {
  struct TCase {
    std::int64_t from;
    std::int64_t to;
    std::vector<std::int64_t> order;
    int rec_no;
  };
  // For example, moving 10 to 35 gives the order 20, 30, 35, 40, and the edited record is current
  // at RecNo 3; moving 40 to 15 puts it at RecNo 2.
  const TCase cases[] = {{10, 35, {20, 30, 35, 40}, 3},
                         {10, 45, {20, 30, 40, 45}, 4},
                         {40, 15, {10, 15, 20, 30}, 2},
                         {20, 25, {10, 25, 30, 40}, 2}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
    auto cursor = OpenKeys();
    ASSERT_TRUE(cursor->Locate("K", {TValue(c.from)}));
    cursor->Edit();
    cursor->FieldByName("K").SetAsInteger(c.to);
    cursor->Post();
    EXPECT_EQ(cursor->RecNo(), c.rec_no);
    EXPECT_EQ(cursor->FieldByName("K").AsInteger(), c.to);
    EXPECT_EQ(Keys(*cursor), c.order);
    // After a refresh the order is the same, so the cursor placed the record where the index puts
    // it.
    cursor->Refresh();
    EXPECT_EQ(Keys(*cursor), c.order);
    cursor->Close();
    // The default file is removed so that the next case's OpenKeys writes a fresh table.
    std::filesystem::remove(Path("t.zmc"));
  }
}

// Delete removes the stored record at the current position; an edit in progress is dropped,
// even one that would break the unique key.
TEST_F(TKeyedCursorTest, DeleteDropsAnEditInProgress) {
  auto cursor = OpenKeys();
  std::vector<std::string> events;
  cursor->BeforePost = [&](TDBRecordDataSet&) { events.push_back("BeforePost"); };
  cursor->BeforeDelete = [&](TDBRecordDataSet&) { events.push_back("BeforeDelete"); };
  cursor->AfterDelete = [&](TDBRecordDataSet&) { events.push_back("AfterDelete"); };
  cursor->SetRecNo(2);
  cursor->Edit();
  // Key 30 already belongs to another record.
  cursor->FieldByName("K").SetAsInteger(30);  // the key of another record
  cursor->Delete();
  // No BeforePost appears: the pending edit was dropped, not posted before the delete.
  EXPECT_EQ(events, (std::vector<std::string>{"BeforeDelete", "AfterDelete"}));
  EXPECT_EQ(cursor->State(), dsBrowse);
  // Key 20 is gone, and 30 appears only once, since the edited key was never stored.
  EXPECT_EQ(Keys(*cursor), (std::vector<std::int64_t>{10, 30, 40}));
}

// A record being inserted has no bookmark: the bookmark of the record shown before would
// lead a later GotoBookmark to that record without a word.
TEST_F(TKeyedCursorTest, RecordBeingInsertedHasNoBookmark) {
  auto cursor = OpenKeys();
  // Bookmarks start at 0 for the first record, and the fifth record posted below gets 4.
  EXPECT_EQ(cursor->GetBookmark(), std::optional<std::int32_t>(0));
  cursor->Insert();
  // While a record is being inserted there is no bookmark at all, rather than the previous
  // record's one.
  EXPECT_EQ(cursor->GetBookmark(), std::nullopt);
  cursor->FieldByName("K").SetAsInteger(50);
  cursor->Post();
  EXPECT_EQ(cursor->GetBookmark(), std::optional<std::int32_t>(4));
}

// Table, field and index names match as Windows compares them ignoring case: accents and
// ligatures fold with their letters ("Œuvres" is "oeuvres"), while an accent still counts.
TEST_F(TKeyedCursorTest, NamesMatchAsWindowsComparesThem) {
  const storage::TNewTableDef def{
      "\x8Cuvres",
      {{"Intitul\xE9", storage::ftString, 10, 0}},
      {{"Par\xE9tat", storage::TIndexOptions{}.Include(storage::tiPrimary), {0}}}};
  const std::string path =
      MakeTable(def, 1, [&](auto& record, std::size_t) { record.Text(0, "Cantate"); });
  auto cursor = std::make_unique<TTable>(nullptr);
  cursor->SetName("Oeuvres_tbl");
  cursor->SetDatabaseName(path);
  cursor->SetTableName("OEUVRES");
  // The index name given in capitals still finds the primary index.
  cursor->SetIndexName("PAR\xC9TAT");
  cursor->Open();
  EXPECT_EQ(cursor->IndexIdx(), 0);
  EXPECT_EQ(cursor->FieldByName("INTITUL\xC9").AsString(), "Cantate");
  // Without its accent the field name matches nothing.
  ExpectDatabaseError([&] { cursor->FieldByName("Intitule"); },
                      "Oeuvres_tbl: Field 'Intitule' not found");
}

}  // namespace
}  // namespace database::access
