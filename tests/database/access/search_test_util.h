/*
 * Builds a six-record People table file through the storage fixture and opens named cursors on it,
 * so search tests can state results as lists of record IDs. MakePeople writes each People() row
 * into field slots that follow the table definition's order. OpenPeople opens a cursor on the
 * returned path, and Ids walks that cursor from First to Eof. People() is the one source for both
 * the stored records and the tests' expectations, so editing a row changes both together.
 */
#pragma once
// The fixture of the filter, locate and range tests: a People table with a field of most
// kinds, a primary index on ID, a case-sensitive index on Name and one on Dept, six records.

#include <memory>
#include <string>
#include <vector>

#include "access_test_util.h"
#include "database/access/table.h"
#include "database/storage/calendar.h"

namespace database::access::test {

struct TPerson {
  const char* name;
  std::int32_t qty;
  double price;
  int born[3];  // year, month, day
  bool active;
  const char* note;
  std::int32_t dept;
};

// IDs 1 to 6 in this order.
inline const std::vector<TPerson>& People() {
  static const std::vector<TPerson> people = {
      {"ABC", 3, 1.5, {1999, 12, 30}, true, "first", 10},
      {"AB*", 6, 2.0, {1999, 12, 31}, false, "x", 10},
      {"abd", 10, 2.5, {2000, 1, 1}, true, "", 20},
      {"Jean Paul", 0, 0.0, {2099, 12, 31}, false, "gamma", 20},
      {"Wilson", 7, 9.0, {1950, 6, 15}, true, "Wilson's", 30},
      {"ABx", 5, -1.0, {2049, 1, 1}, false, "", 10},
  };
  return people;
}

class SearchTest : public AccessTest {
 protected:
  std::string MakePeople(const std::string& file = "people.zmc") {
    using namespace database::storage;
    const TNewTableDef def{"People",
                           {{"ID", ftAutoInc, 0, 0},
                            {"Name", ftString, 20, 0},
                            {"Qty", ftInteger, 0, 0},
                            {"Price", ftFloat, 0, 0},
                            {"Born", ftDate, 0, 0},
                            {"Active", ftBoolean, 0, 0},
                            {"Note", ftMemo, 0, 0},
                            {"Dept", ftInteger, 0, 0},
                            {"Stamp", ftDateTime, 0, 0}},
                           {{"PK", TIndexOptions{}.Include(tiPrimary), {0}},
                            {"ByName", TIndexOptions{}, {1}},
                            {"ByDept", TIndexOptions{}, {7}}}};
    return MakeTable(
        def, People().size(),
        [](storage::test::TRecordBuffer& record, std::size_t i) {
          const TPerson& p = People()[i];
          const std::string note = p.note;
          // Born is stored as an integer day number in field 4, so a date is written through Int
          // rather than a date setter.
          const std::int32_t day = DateToDayNumber(p.born[0], p.born[1], p.born[2]);
          // Slot 0, the ID, is never written: the auto-increment field numbers the records 1 to 6
          // in vector order.
          record.Text(1, p.name).Int(2, p.qty).Float(3, p.price).Int(4, day);
          // The note goes in as the bytes of the text, so an empty note becomes an empty blob.
          record.Int(5, p.active ? 1 : 0).Blob(6, {note.begin(), note.end()}).Int(7, p.dept);
          // 1 January 2000 plus i days, at 10:30 for the first.
          const double stamp_day = DateToDayNumber(2000, 1, 1) + static_cast<double>(i);
          // For i = 0 this adds 10.5 × 3,600,000 = 37,800,000 ms to the day's milliseconds, giving
          // 10:30:00. The other records fall at midnight.
          record.Float(8, stamp_day * 86400000.0 + (i == 0 ? 10.5 * 3600000.0 : 0.0));
        },
        file);
  }

  std::unique_ptr<TTable> OpenPeople(const std::string& path, const std::string& index = {}) {
    auto cursor = std::make_unique<TTable>(nullptr);
    cursor->SetName("People_tbl");
    cursor->SetDatabaseName(path);
    cursor->SetTableName("People");
    // With the default empty name, the cursor opens without asking for a particular index.
    cursor->SetIndexName(index);
    cursor->Open();
    return cursor;
  }

  static std::vector<std::int64_t> Ids(TTable& cursor) {
    std::vector<std::int64_t> ids;
    for (cursor.First(); !cursor.Eof(); cursor.Next()) {
      // The walk leaves the cursor at Eof, so a caller that needs a current record must move it
      // again.
      ids.push_back(cursor.FieldByName("ID").AsInteger());
    }
    return ids;
  }
};

}  // namespace database::access::test
