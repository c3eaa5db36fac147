// Filters on the table cursor: the expression language through a table of expressions and
// their outcomes, and the state rules of Filter, Filtered and FilterOptions.

#include <string>
#include <vector>

#include "database/access/filter_parser.h"
#include "database/access/session.h"
#include "database/access/value_convert.h"
#include "platform/screen_cursor.h"
#include "search_test_util.h"

namespace database::access {
namespace {

using test::ExpectDatabaseError;

constexpr std::uint8_t kCI = 1;         // case-insensitive
constexpr std::uint8_t kNoPartial = 2;  // no partial compare

struct TFilterCase {
  const char* expression;
  std::uint8_t options;
  std::vector<std::int64_t> ids;  // the IDs that pass, when `message` is empty
  const char* message;            // the error raised
};

TFilterOptions Options(std::uint8_t bits) {
  TFilterOptions options;
  if ((bits & kCI) != 0) {
    options.Include(foCaseInsensitive);
  }
  if ((bits & kNoPartial) != 0) {
    options.Include(foNoPartialCompare);
  }
  return options;
}

const std::vector<std::int64_t> kAll = {1, 2, 3, 4, 5, 6};

// People: 1 ABC, 2 AB*, 3 abd, 4 Jean Paul, 5 Wilson, 6 ABx (see search_test_util.h).
const TFilterCase kCases[] = {
    // Texts: partial comparison up to the first "*", letter case, blanks.
    {"Name = 'AB*'", 0, {1, 2, 6}, ""},
    {"Name = 'AB*'", kNoPartial, {2}, ""},
    {"Name = 'ab*'", kCI, {1, 2, 3, 6}, ""},
    {"Name <> 'AB*'", 0, {3, 4, 5}, ""},
    {"Name = 'Jean Paul'", 0, {4}, ""},
    {"Name = 'JeanPaul'", 0, {}, ""},
    {"Name > 'Jean'", 0, {4, 5}, ""},
    {"Name LIKE '%son'", 0, {5}, ""},
    {"Name LIKE '%SON'", 0, {}, ""},
    {"Name LIKE '%SON'", kCI, {5}, ""},
    {"Name LIKE 'AB_'", 0, {1, 2, 6}, ""},
    {"Name IN ('abd', 'Jean Paul')", 0, {3, 4}, ""},
    {"[Name] = 'Wilson'", 0, {5}, ""},
    {"Note = 'Wilson''s'", 0, {5}, ""},
    {"Note LIKE '%a%'", 0, {4}, ""},
    {"Name + '!' = 'abd!'", 0, {3}, ""},
    // Numbers, arithmetic, the "-" rule.
    {"Qty * 2 > 10", 0, {2, 3, 5}, ""},
    {"Qty / 4 = 2.5", 0, {3}, ""},
    {"Qty + 0.5 > 6", 0, {2, 3, 5}, ""},
    {"Qty - 3 = 0", 0, {1}, ""},
    {"Qty = -3 + 6", 0, {1}, ""},
    {"Price = 2", 0, {2}, ""},
    {"Price IN (2, 9)", 0, {2, 5}, ""},
    {"Price < -0.5E0", 0, {6}, ""},
    // Booleans, connectives, a value that is not a condition.
    {"Active", 0, {1, 3, 5}, ""},
    {"Active = True", 0, {1, 3, 5}, ""},
    {"Qty >= 6 AND NOT Active", 0, {2}, ""},
    {"Qty = 3 OR Dept = 20", 0, {1, 3, 4}, ""},
    {"Qty", 0, {1, 2, 3, 5, 6}, ""},
    {"/* comment */ Qty = 3 /* another */", 0, {1}, ""},
    // Dates and the functions.
    {"Born < '12/31/1999'", 0, {1, 5}, ""},
    {"Born = '12/30/1999 10:00'", 0, {1}, ""},
    {"Born + 1 > '12/31/1999'", 0, {2, 3, 4, 6}, ""},
    {"YEAR(Born) = 2000", 0, {3}, ""},
    {"MONTH(Born) = 6 OR DAY(Born) = 31", 0, {2, 4, 5}, ""},
    {"HOUR(Stamp) = 10 AND MINUTE(Stamp) = 30 AND SECOND(Stamp) = 0", 0, {1}, ""},
    {"Stamp - Born > 86400000", 0, {1, 2, 3, 5}, ""},
    {"GETDATE() > Stamp", 0, kAll, ""},
    {"UPPER(Name) = 'ABD'", 0, {3}, ""},
    {"LOWER(Name) LIKE 'ab_'", 0, {1, 2, 3, 6}, ""},
    {"SUBSTRING(Name, 2, 3) = 'ean'", 0, {4}, ""},
    // Windows' case mapping and comparison on accents, ligatures and punctuation.
    {"UPPER('\xE9t\xE9') = '\xC9T\xC9'", 0, kAll, ""},
    {"LOWER('\x8C\x9F') = '\x9C\xFF'", 0, kAll, ""},
    {"'\xE9t\xE9' LIKE '\xC9T%'", kCI, kAll, ""},
    {"'\x9Cuvre' = 'oeuvre'", 0, kAll, ""},
    {"'\x9Cuvre' = '\x8CU*'", kCI, kAll, ""},
    {"'_x' > ':x' AND 'coop' < 'co-op'", 0, kAll, ""},
    {"SUBSTRING(Name, 40, 3) = ''", 0, kAll, ""},
    {"TRIM('  x ') + TRIMLEFT(' y') + TRIMRIGHT('z ') = 'xyz'", 0, kAll, ""},
    // Messages.
    {"Qty > 'abc'", 0, {}, "Type mismatch in expression"},
    {"Active > False", 0, {}, "Type mismatch in expression"},
    {"Born - 1 = Born", 0, {}, "Type mismatch in expression"},
    {"Name - 'a' = ''", 0, {}, "Type mismatch in expression"},
    {"UPPER(Name, Name) = 'A'", 0, {}, "Type mismatch in expression"},
    {"YEAR(Qty) = 1", 0, {}, "Type mismatch in expression"},
    {"SUBSTRING(Name, Qty, 1) = 'a'", 0, {}, "Type mismatch in expression"},
    {"Qty = 1 AND Name", 0, {}, "Type mismatch in expression"},
    {"Price IN ()", 0, {}, "IN predicate list may not be empty"},
    {"Price IN (1, 2", 0, {}, "')' or ',' expected but nothing found"},
    {"Price IN (1; 2)", 0, {}, "Invalid filter expression character: ';'"},
    {"Qty IN 1", 0, {}, "'(' expected but '1' found"},
    {"(Qty = 1", 0, {}, "')' expected but nothing found"},
    {"UPPER(Name Name) = 'A'", 0, {}, "')' or ',' expected but 'Name' found"},
    {"Qty = ", 0, {}, "Expression expected but nothing found"},
    {"Qty = )", 0, {}, "Expression expected but ')' found"},
    {"Qty = 1 Name", 0, {}, "Filter expression incorrectly terminated"},
    {"Name = 'abc", 0, {}, "Unterminated string constant"},
    {"[Name = 1", 0, {}, "Unterminated field name"},
    {"Name = #", 0, {}, "Invalid filter expression character: '#'"},
    {"Qty = 1 /* open", 0, {}, "Invalid filter expression character: '/'"},
    {"Nope = 1", 0, {}, "People_tbl: Field 'Nope' not found"},
    {"GETDATE = 1", 0, {}, "People_tbl: Field 'GETDATE' not found"},
    {"Qty = 1.2.3", 0, {}, "'1.2.3' is not a valid floating point value"},
    {"Born < 'soon'", 0, {}, "'soon' is not a valid date"},
};

class TFilterTest : public test::SearchTest {};

TEST_F(TFilterTest, ExpressionsAndTheirOutcomes) {
  auto cursor = OpenPeople(MakePeople());
  // The table writes numbers with a point, whatever the locale of the machine running it.
  cursor->FilterParser().SetDecimalSeparator('.');
  cursor->FilterParser().SetClock([] { return EncodeDate(2049, 6, 15); });
  cursor->SetFiltered(true);
  for (const TFilterCase& c : kCases) {
    SCOPED_TRACE(std::string(c.expression) + " / options " + std::to_string(c.options));
    cursor->SetFilter({});
    cursor->SetFilterOptions(Options(c.options));
    if (std::string(c.message).empty()) {
      cursor->SetFilter(c.expression);
      EXPECT_EQ(Ids(*cursor), c.ids);
    } else {
      ExpectDatabaseError([&] { cursor->SetFilter(c.expression); }, c.message);
    }
  }
}

// A two-digit year falls in the hundred years starting 50 years before the current year.
TEST_F(TFilterTest, TwoDigitYearsFollowTheCurrentYear) {
  auto cursor = OpenPeople(MakePeople());
  struct TCase {
    int year;
    std::vector<std::int64_t> ids;
  };
  // Born: 1999-12-30, 1999-12-31, 2000-01-01, 2099-12-31, 1950-06-15, 2049-01-01.
  const TCase cases[] = {{2000, {1, 5}}, {2049, {1, 5}}, {2050, {1, 2, 3, 5, 6}}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.year);
    cursor->FilterParser().SetClock([&] { return EncodeDate(c.year, 3, 1); });
    cursor->SetFiltered(false);
    cursor->SetFilter("Born < '12/31/99'");
    cursor->SetFiltered(true);
    EXPECT_EQ(Ids(*cursor), c.ids);
  }
}

// With "," as the decimal separator a number may hold one, except a "," followed by a blank,
// which separates list items.
TEST_F(TFilterTest, CommaAsDecimalSeparator) {
  auto cursor = OpenPeople(MakePeople());
  cursor->FilterParser().SetDecimalSeparator(',');
  cursor->SetFilter("Price IN (2,5, 9)");
  cursor->SetFiltered(true);
  EXPECT_EQ(Ids(*cursor), (std::vector<std::int64_t>{3, 5}));
  cursor->SetFilter("Price IN (2, 9)");
  EXPECT_EQ(Ids(*cursor), (std::vector<std::int64_t>{2, 5}));
}

// Hostile nesting gets a message of its own instead of exhausting the stack; reasonable
// nesting still works.
TEST_F(TFilterTest, NestingIsBounded) {
  auto cursor = OpenPeople(MakePeople());
  cursor->SetFiltered(true);
  const std::string message = "Filter expression nested too deeply (more than 1000 levels)";
  ExpectDatabaseError(
      [&] { cursor->SetFilter(std::string(100000, '(') + "1" + std::string(100000, ')')); },
      message);
  std::string chain = "Qty = 3";
  for (int i = 0; i < 5000; ++i) {
    chain += " OR Qty = 3";
  }
  ExpectDatabaseError([&] { cursor->SetFilter(chain); }, message);
  std::string difference = "Qty";
  for (int i = 0; i < 5000; ++i) {
    difference += " - 1";
  }
  ExpectDatabaseError([&] { cursor->SetFilter(difference + " = 0"); }, message);
  cursor->SetFilter(std::string(300, '(') + "Qty = 3" + std::string(300, ')'));
  EXPECT_EQ(Ids(*cursor), (std::vector<std::int64_t>{1}));
}

TEST_F(TFilterTest, FailedParseKeepsThePreviousFilter) {
  auto cursor = OpenPeople(MakePeople());
  cursor->SetFilter("Qty > 5");
  cursor->SetFiltered(true);
  ExpectDatabaseError([&] { cursor->SetFilter("Qty >"); }, "Expression expected but nothing found");
  EXPECT_EQ(cursor->Filter(), "Qty > 5");
  EXPECT_EQ(Ids(*cursor), (std::vector<std::int64_t>{2, 3, 5}));
  // A handler that raises while the new filter is applied: the previous one holds again.
  cursor->OnFilterRecord = [](TDBRecordDataSet& sender, bool&) {
    if (static_cast<TTable&>(sender).Filter() == "Qty < 5") {
      throw EDatabaseError("handler failed");
    }
  };
  ExpectDatabaseError([&] { cursor->SetFilter("Qty < 5"); }, "handler failed");
  EXPECT_EQ(cursor->Filter(), "Qty > 5");
  EXPECT_EQ(cursor->State(), dsBrowse);
  EXPECT_EQ(Ids(*cursor), (std::vector<std::int64_t>{2, 3, 5}));
}

class TRecordingCursor final : public platform::IScreenCursor {
 public:
  void SetScreenCursor(platform::TScreenCursor cursor) override { shown.push_back(cursor); }
  std::vector<platform::TScreenCursor> shown;
};

TEST_F(TFilterTest, FilteringFollowsTheCursorOrderAndComesBackOnRefresh) {
  const std::string path = MakePeople();
  auto cursor = OpenPeople(path, "ByName");
  // Names in the index order: AB*, ABC, abd, ABx, Jean Paul, Wilson.
  const std::vector<std::int64_t> by_name = {2, 1, 3, 6, 4, 5};
  EXPECT_EQ(Ids(*cursor), by_name);
  TRecordingCursor recorder;
  platform::SetScreenCursorHandler(&recorder);
  std::vector<int> progress;
  cursor->OnFilterProgress = [&](TDBRecordDataSet&, int percent) { progress.push_back(percent); };
  cursor->OnFilterRecord = [](TDBRecordDataSet& sender, bool& accept) {
    accept = sender.FieldByName("Dept").AsInteger() != 30;
  };
  cursor->SetFilter("Qty >= 5");
  cursor->SetFiltered(true);
  platform::SetScreenCursorHandler(nullptr);
  EXPECT_EQ(recorder.shown, (std::vector<platform::TScreenCursor>{
                                platform::TScreenCursor::HourGlass,
                                platform::TScreenCursor::Default}));
  EXPECT_EQ(progress, (std::vector<int>{0, 16, 33, 50, 66, 83}));
  EXPECT_EQ(cursor->RecNo(), 1);
  EXPECT_EQ(Ids(*cursor), (std::vector<std::int64_t>{2, 3, 6}));

  // Locate sees only what the filter keeps.
  EXPECT_FALSE(cursor->Locate("Name", {TValue(std::string("Wilson"))}));
  EXPECT_TRUE(cursor->Locate("Name", {TValue(std::string("abd"))}));
  EXPECT_EQ(cursor->RecNo(), 2);

  // A record posted into the filtered cursor shows, at its key's place among the records
  // shown (not at its place in the whole index, ABC being filtered out), though it fails the
  // filter; a refresh filters it out again.
  cursor->Insert();
  cursor->FieldByName("Name").SetAsString("ABD");
  cursor->FieldByName("Qty").SetAsInteger(1);
  cursor->Post();
  EXPECT_EQ(cursor->RecNo(), 3);
  EXPECT_EQ(Ids(*cursor), (std::vector<std::int64_t>{2, 3, 7, 6}));
  cursor->Refresh();
  EXPECT_EQ(Ids(*cursor), (std::vector<std::int64_t>{2, 3, 6}));

  // Removing the filter brings back the whole index order.
  cursor->SetFiltered(false);
  EXPECT_EQ(Ids(*cursor), (std::vector<std::int64_t>{2, 1, 3, 7, 6, 4, 5}));
}

TEST_F(TFilterTest, FilterSetBeforeOpenHoldsBeforeAfterOpen) {
  const std::string path = MakePeople();
  TTable cursor(nullptr);
  cursor.SetDatabaseName(path);
  cursor.SetTableName("People");
  cursor.SetFilter("Dept = 20");
  cursor.SetFiltered(true);
  int count_in_after_open = -1;
  cursor.AfterOpen = [&](TDBRecordDataSet& sender) {
    count_in_after_open = sender.RecordCount();
  };
  cursor.Open();
  EXPECT_EQ(count_in_after_open, 2);
  EXPECT_EQ(cursor.FieldByName("Name").AsString(), "abd");
  // Every record passes: the order stays as it was.
  cursor.SetFilter("Qty >= 0");
  EXPECT_EQ(Ids(cursor), kAll);
}

}  // namespace
}  // namespace database::access
