// Locate and Lookup on the table cursor, and master-detail ranges.

#include <string>
#include <vector>

#include "database/access/data_source.h"
#include "search_test_util.h"

namespace database::access {
namespace {

using test::ExpectDatabaseError;

TValue Text(const char* text) {
  return TValue(std::string(text));
}

class TLocateTest : public test::SearchTest {};

TEST_F(TLocateTest, LocateThroughAnIndexOrByAScan) {
  auto cursor = OpenPeople(MakePeople());
  struct TCase {
    const char* fields;
    std::vector<TValue> values;
    TLocateOptions options;
    std::int64_t id;  // 0: not found
  };
  const TCase cases[] = {
      // The primary index fits: binary search.
      {"ID", {TValue(std::int64_t{5})}, {}, 5},
      // The case-sensitive name index fits an exact or partial search.
      {"Name", {Text("Jean Paul")}, {}, 4},
      {"Name", {Text("Jean")}, TLocateOptions{}.Include(loPartialKey), 4},
      {"Name", {Text("Jean")}, {}, 0},
      {"Name", {Text("ABD")}, {}, 0},
      // Case-insensitive on a text whose only index counts case: a scan, still finding it.
      {"Name", {Text("ABD")}, TLocateOptions{}.Include(loCaseInsensitive), 3},
      // No index on two fields: a scan, field by field.
      {"Dept;Qty", {TValue(std::int64_t{10}), TValue(std::int64_t{5})}, {}, 6},
      {"Dept; Qty", {TValue(std::int64_t{10}), TValue(std::int64_t{4})}, {}, 0},
      // For one field an array is accepted too: its first element counts.
      {"Qty", {TValue(std::int64_t{7}), TValue(std::int64_t{3})}, {}, 5},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.fields);
    cursor->First();
    int after_scroll = 0;
    cursor->AfterScroll = [&](TDBRecordDataSet&) { ++after_scroll; };
    const bool found = cursor->Locate(c.fields, c.values, c.options);
    cursor->AfterScroll = nullptr;
    EXPECT_EQ(found, c.id != 0);
    EXPECT_EQ(after_scroll, found ? 1 : 0);
    EXPECT_EQ(cursor->FieldByName("ID").AsInteger(), found ? c.id : 1);
    EXPECT_EQ(cursor->State(), dsBrowse);
  }
  ExpectDatabaseError([&] { cursor->Locate("Nope", {Text("x")}); },
                      "People_tbl: Field 'Nope' not found");
  ExpectDatabaseError([&] { cursor->Locate("Qty", {Text("many")}); },
                      "'many' is not a valid integer value");
  EXPECT_EQ(cursor->State(), dsBrowse);
  EXPECT_EQ(cursor->FieldByName("ID").AsInteger(), 5);  // where the last locate left it
}

TEST_F(TLocateTest, LookupReturnsValuesWithoutMoving) {
  auto cursor = OpenPeople(MakePeople(), "ByName");
  cursor->SetRecNo(2);
  const auto found = cursor->Lookup("Name", {Text("Wilson")}, "ID;Qty;Price");
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(*found, (std::vector<TValue>{TValue(std::int64_t{5}), TValue(std::int64_t{7}), 9.0}));
  // Exact and case-sensitive only.
  EXPECT_EQ(cursor->Lookup("Name", {Text("wilson")}, "ID"), std::nullopt);
  EXPECT_EQ(cursor->Lookup("Name", {Text("Wil")}, "ID"), std::nullopt);
  EXPECT_EQ(cursor->RecNo(), 2);
  EXPECT_EQ(cursor->FieldByName("Name").AsString(), "ABC");
  ExpectDatabaseError([&] { cursor->Lookup("Name", {Text("Wilson")}, "Nope"); },
                      "People_tbl: Field 'Nope' not found");
}

// Departments 10, 20, 40 as masters of People through the ByDept index.
class TRangeTest : public test::SearchTest {
 protected:
  std::unique_ptr<TTable> OpenDepts() {
    const storage::TNewTableDef def{"Depts", {{"DeptNo", storage::ftInteger, 0, 0}}, {}};
    const std::int64_t depts[] = {10, 20, 40};
    const std::string path =
        MakeTable(def, 3, [&](auto& record, std::size_t i) { record.Int(0, depts[i]); },
                  "depts.zmc");
    auto master = std::make_unique<TTable>(nullptr);
    master->SetName("Depts_tbl");
    master->SetDatabaseName(path);
    master->SetTableName("Depts");
    master->Open();
    return master;
  }
};

TEST_F(TRangeTest, DetailFollowsTheMastersCurrentRecord) {
  auto master = OpenDepts();
  TDataSource source(nullptr);
  source.SetDataSet(master.get());
  TTable detail(nullptr);
  detail.SetName("People_tbl");
  detail.SetDatabaseName(MakePeople());
  detail.SetTableName("People");
  detail.SetIndexName("ByDept");
  detail.SetMasterSource(&source);
  detail.SetMasterFields("DeptNo");
  detail.Open();
  EXPECT_TRUE(detail.Ranged());
  // Equal keys in the order the index chain keeps them.
  EXPECT_EQ(Ids(detail), (std::vector<std::int64_t>{1, 6, 2}));
  master->Next();
  EXPECT_EQ(Ids(detail), (std::vector<std::int64_t>{3, 4}));
  master->Next();  // 40: no people
  EXPECT_EQ(detail.RecordCount(), 0);
  EXPECT_TRUE(detail.Eof());

  // Refresh keeps the range on a fresh copy of the index: a record added through another
  // cursor shows when it falls in the range.
  master->First();
  {
    TTable other(nullptr);
    other.SetDatabaseName(detail.DatabaseName());
    other.SetTableName("People");
    other.Open();
    for (const std::int64_t dept : {10, 30}) {
      other.Insert();
      other.FieldByName("Dept").SetAsInteger(dept);
      other.Post();
    }
  }
  detail.Refresh();
  EXPECT_EQ(Ids(detail), (std::vector<std::int64_t>{1, 6, 2, 7}));

  // A filter is switched off by the range; closing the master cancels the range.
  detail.SetFilter("Qty > 3");
  detail.SetFiltered(true);
  EXPECT_EQ(Ids(detail), (std::vector<std::int64_t>{6, 2}));
  master->Next();
  EXPECT_FALSE(detail.Filtered());
  EXPECT_EQ(Ids(detail), (std::vector<std::int64_t>{3, 4}));
  master->Close();
  EXPECT_FALSE(detail.Ranged());
  EXPECT_EQ(detail.RecordCount(), 8);
}

TEST_F(TRangeTest, CircularOrUnknownMasterLinksAreRefused) {
  auto master = OpenDepts();
  TDataSource own(nullptr);
  own.SetDataSet(master.get());
  ExpectDatabaseError([&] { master->SetMasterSource(&own); },
                      "Depts_tbl: Circular datalinks are not allowed");
  TTable detail(nullptr);
  detail.SetName("People_tbl");
  detail.SetMasterSource(&own);
  TDataSource back(nullptr);
  back.SetDataSet(&detail);
  ExpectDatabaseError([&] { master->SetMasterSource(&back); },
                      "Depts_tbl: Circular datalinks are not allowed");
  detail.SetMasterFields("DeptNo");
  ExpectDatabaseError([&] { detail.SetMasterFields("Nope"); },
                      "Depts_tbl: Field 'Nope' not found");
  EXPECT_EQ(detail.MasterFields(), "DeptNo");
}

// Without an ordering index the master is ignored; a ranged cursor refreshed after its index
// went away says so.
TEST_F(TRangeTest, DetailWithoutAnOrderingIndexIgnoresItsMaster) {
  auto master = OpenDepts();
  TDataSource source(nullptr);
  source.SetDataSet(master.get());
  const storage::TNewTableDef def{"Plain", {{"DeptNo", storage::ftInteger, 0, 0}}, {}};
  const std::string path =
      MakeTable(def, 2, [](auto& record, std::size_t i) { record.Int(0, 10 * (i + 1)); });
  TTable detail(nullptr);
  detail.SetDatabaseName(path);
  detail.SetTableName("Plain");
  detail.SetMasterSource(&source);
  detail.SetMasterFields("DeptNo");
  detail.Open();
  EXPECT_FALSE(detail.Ranged());
  EXPECT_EQ(detail.RecordCount(), 2);
}

}  // namespace
}  // namespace database::access
