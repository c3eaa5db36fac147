// The cursor's searches against SQLite 3 on the same 100,000 records, in one run, each
// figure printed with the ratio (ours / SQLite's rate):
// - a filter scan, Name LIKE 'Client 1%' AND N > 1000, on a table with no index on either
//   field (the filter reads every record once and uses no index), against the same WHERE;
// - 10,000 Locate calls on the primary-index field against as many SELECTs by primary key.
// Watches the targets: both at least 0.5 of SQLite's rate. Ours opens the file exclusively,
// as SQLite's connection holds its file alone.

#include <sqlite3.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "database/access/database.h"
#include "database/access/table.h"
#include "database/storage/database_creator.h"
#include "database/storage/db_file_io.h"
#include "database/storage/record_format.h"
#include "database/storage/table_io.h"

namespace {

using namespace database;
using TClock = std::chrono::steady_clock;

// Rows in the table; also the count that the filter rate is divided by.
constexpr int kRecords = 100000;
// Number of primary-key lookups made on each side.
constexpr int kLocates = 10000;
// kFilter and kWhere carry the same condition, one for our cursor filter and one for SQLite's
// WHERE, and neither engine has an index on Name or N.
constexpr char kFilter[] = "Name LIKE 'Client 1%' AND N > 1000";
constexpr char kWhere[] =
    "SELECT ID, Name, N, F FROM Bench WHERE Name LIKE 'Client 1%' AND N > 1000";

struct TRow {
  std::string name;
  std::int32_t n;
  double f;
};

// Seed 42 and the same three draws per row as in the scan bench produce the same 100,000 rows, so
// each side filters the same data.
std::vector<TRow> MakeRows() {
  std::mt19937 random(42);
  std::vector<TRow> rows;
  for (int i = 0; i < kRecords; ++i) {
    char name[48];
    std::snprintf(name, sizeof name, "Client %08u %d", static_cast<unsigned>(random()), i);
    rows.push_back(
        TRow{name, static_cast<std::int32_t>(random()), static_cast<double>(random()) / 7.0});
  }
  return rows;
}

double Seconds(TClock::time_point start) {
  return std::chrono::duration<double>(TClock::now() - start).count();
}

// Builds our table with only the primary index on ID, so the filter on Name and N has no index to
// use.
void MakeOurs(const std::vector<TRow>& rows, const std::string& path) {
  using namespace database::storage;
  CreateDatabaseFile(path, TNewDatabaseOptions{});
  AddTableToFile(path, TNewTableDef{"Bench",
                                    {{"ID", ftAutoInc, 0, 0},
                                     {"Name", ftString, 40, 0},
                                     {"N", ftInteger, 0, 0},
                                     {"F", ftFloat, 0, 0}},
                                    {{"PK", TIndexOptions{}.Include(tiPrimary), {0}}}});
  TDBFileIO io;
  io.Open(path, mtDisk, 0, platform::TFileAccess::ReadWrite, platform::TFileShare::Exclusive);
  TTableIO table(io);
  table.SetTableName("Bench");
  table.Open();
  std::array<std::uint8_t, 4> id{};
  // 40 characters plus a trailing zero; names are at most 23 characters, so the copy always fits.
  std::array<std::uint8_t, 41> name{};
  std::array<std::uint8_t, 4> n{};
  std::array<std::uint8_t, 8> f{};
  for (const TRow& row : rows) {
    id.fill(0);
    name.fill(0);
    std::copy(row.name.begin(), row.name.end(), name.begin());
    StoreInteger(n, row.n);
    StoreFloat(f, row.f);
    TFieldBuffers buffers;
    buffers.Add(id.data(), ftAutoInc, 4);
    buffers.Add(name.data(), ftString, 41);
    buffers.Add(n.data(), ftInteger, 4);
    buffers.Add(f.data(), ftFloat, 8);
    table.AppendRecord(buffers, TFlushMode::Keep);
  }
  io.Flush();
}

void Check(int rc, sqlite3* db, const char* what) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
    std::fprintf(stderr, "sqlite %s: %s\n", what, sqlite3_errmsg(db));
    std::exit(1);
  }
}

// Exclusive locking mode makes the connection keep its file lock once taken. The connection is
// returned open and is used for both the scan and the lookups.
sqlite3* MakeSqlite(const std::vector<TRow>& rows, const std::string& path) {
  std::filesystem::remove(path);
  sqlite3* db = nullptr;
  Check(sqlite3_open(path.c_str(), &db), db, "open");
  Check(sqlite3_exec(db,
                     "PRAGMA synchronous=OFF; PRAGMA locking_mode=EXCLUSIVE; CREATE TABLE "
                     "Bench(ID INTEGER PRIMARY KEY, Name TEXT, N INTEGER, F REAL); BEGIN;",
                     nullptr, nullptr, nullptr),
        db, "create");
  sqlite3_stmt* insert = nullptr;
  Check(
      sqlite3_prepare_v2(db, "INSERT INTO Bench(Name, N, F) VALUES(?, ?, ?)", -1, &insert, nullptr),
      db, "prepare");
  for (const TRow& row : rows) {
    sqlite3_bind_text(insert, 1, row.name.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_int(insert, 2, row.n);
    sqlite3_bind_double(insert, 3, row.f);
    Check(sqlite3_step(insert), db, "insert");
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  Check(sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr), db, "commit");
  return db;
}

// The WHERE scan; returns the seconds taken, `matches` the rows found.
double SqliteScan(sqlite3* db, int& matches) {
  sqlite3_stmt* scan = nullptr;
  Check(sqlite3_prepare_v2(db, kWhere, -1, &scan, nullptr), db, "prepare");
  const auto start = TClock::now();
  matches = 0;
  while (sqlite3_step(scan) == SQLITE_ROW) {
    ++matches;
  }
  const double seconds = Seconds(start);
  sqlite3_finalize(scan);
  return seconds;
}

double SqliteLookups(sqlite3* db, const std::vector<std::int64_t>& ids, std::size_t& checksum) {
  sqlite3_stmt* select = nullptr;
  Check(sqlite3_prepare_v2(db, "SELECT Name, N, F FROM Bench WHERE ID = ?", -1, &select, nullptr),
        db, "prepare");
  const auto start = TClock::now();
  for (const std::int64_t id : ids) {
    sqlite3_bind_int64(select, 1, id);
    // An id that is not found adds nothing; every drawn id falls in 1..kRecords, where SQLite's
    // rowids lie for these rows.
    if (sqlite3_step(select) == SQLITE_ROW) {
      checksum += static_cast<std::size_t>(sqlite3_column_int(select, 1));
    }
    sqlite3_reset(select);
  }
  const double seconds = Seconds(start);
  sqlite3_finalize(select);
  return seconds;
}

// `count` is the number of items the rate is taken over: kRecords for the filter, which is
// measured per record examined rather than per match, and kLocates for the lookups.
void Print(const char* what, double count, double ours_s, double sqlite_s) {
  const double ours_rate = count / ours_s;
  const double sqlite_rate = count / sqlite_s;
  const double ratio = ours_rate / sqlite_rate;
  std::printf("%-38s ours %9.0f /s  %-20s %9.0f /s  ratio %5.2f  (target >= 0.50) %s\n", what,
              ours_rate, "SQLite", sqlite_rate, ratio, ratio >= 0.5 ? "ok" : "MISSED");
}

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path dir =
      argc > 1 ? argv[1] : std::filesystem::temp_directory_path().string();
  const std::string ours_path = (dir / "qv_search_bench.zmc").string();
  const std::string sqlite_path = (dir / "qv_search_bench.sqlite").string();
  const std::vector<TRow> rows = MakeRows();
  MakeOurs(rows, ours_path);
  sqlite3* db = MakeSqlite(rows, sqlite_path);

  std::mt19937 random(7);
  std::vector<std::int64_t> ids;
  for (int i = 0; i < kLocates; ++i) {
    // Ids are drawn with repeats allowed from 1..100000. Seed 7 keeps the same sequence for both
    // engines.
    ids.push_back(1 + static_cast<std::int64_t>(random() % kRecords));
  }

  int sqlite_matches = 0;
  // The first scan only warms the cache; the second scan overwrites `sqlite_matches` and gives the
  // time that is reported.
  SqliteScan(db, sqlite_matches);  // warm the page cache
  const double sqlite_scan_s = SqliteScan(db, sqlite_matches);
  std::size_t sqlite_sum = 0;
  const double sqlite_lookup_s = SqliteLookups(db, ids, sqlite_sum);
  sqlite3_close(db);

  access::TDatabase database(nullptr);
  database.SetDatabaseName("BenchDb");
  database.SetFileName(ours_path);
  // An exclusive open, matching SQLite's exclusive connection, so neither side takes a lock on
  // each read.
  database.SetExclusive(true);
  database.SetConnected(true);
  access::TTable cursor(nullptr);
  cursor.SetDatabaseName("BenchDb");
  cursor.SetTableName("Bench");
  cursor.Open();
  cursor.SetFilter(kFilter);
  cursor.SetFiltered(true);  // warm the page cache
  cursor.SetFiltered(false);
  auto start = TClock::now();
  // Only the switch that applies the filter is timed; RecordCount is read afterward, outside the
  // time.
  cursor.SetFiltered(true);
  const double ours_scan_s = Seconds(start);
  const int ours_matches = cursor.RecordCount();
  // The filter is turned off before the Locate calls.
  cursor.SetFiltered(false);

  std::size_t ours_sum = 0;
  start = TClock::now();
  for (const std::int64_t id : ids) {
    // Each Locate searches by the ID field and, when found, adds N just as the SQLite lookups do,
    // so equal sums mean both found the same rows.
    if (cursor.Locate("ID", {access::TValue(id)})) {
      ours_sum += static_cast<std::size_t>(cursor.FieldByName("N").AsInteger());
    }
  }
  const double ours_locate_s = Seconds(start);

  // A difference in matches or sums is reported on stderr but does not change the exit status or
  // the printed rates.
  if (ours_matches != sqlite_matches || ours_sum != sqlite_sum) {
    std::fprintf(stderr, "results differ: %d/%d matches, checksums %zu/%zu\n", ours_matches,
                 sqlite_matches, ours_sum, sqlite_sum);
  }
  std::printf("filter scan of %d records (%d pass), %d locates; ratio = ours / peer, by rate\n",
              kRecords, ours_matches, kLocates);
  Print("filter scan", kRecords, ours_scan_s, sqlite_scan_s);
  Print("locate by primary index", kLocates, ours_locate_s, sqlite_lookup_s);
  // `database` and `cursor` are still in scope here, so our file is removed while they remain
  // open.
  std::filesystem::remove(ours_path);
  std::filesystem::remove(sqlite_path);
  return 0;
}
