/*
 * Creates a fresh SQLite database (keyed when a key is given), fills it with the benchmark rows
 * and times each phase in turn: appends, a full read without the BLOB column, a full read with it,
 * name lookups and, when asked, updates and deletes by name. The growth variant does the same
 * kinds of operations but times only the last inserts of a table of a chosen size and reports
 * microseconds per operation. Both run on one connection from CreateBenchDatabase and finalize
 * each statement before preparing the next. Both delete the database and its WAL and shared-memory
 * side files when done, and fold what they read into a value that decides a printed line.
 */
#include "bench/database/sqlite_peer.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace bench {
namespace {

// Accepts OK, DONE and ROW as success because a step ends in DONE or ROW; any other code prints
// SQLite's message for the connection and ends the process with status 1.
void Check(int rc, sqlite3* db, const char* what) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
    std::fprintf(stderr, "sqlite %s: %s\n", what, sqlite3_errmsg(db));
    std::exit(1);
  }
}

void Exec(sqlite3* db, const std::string& sql) {
  Check(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), db, sql.c_str());
}

sqlite3_stmt* Prepare(sqlite3* db, const char* sql) {
  sqlite3_stmt* statement = nullptr;
  Check(sqlite3_prepare_v2(db, sql, -1, &statement, nullptr), db, sql);
  return statement;
}

// Removes the database together with the side files that WAL mode creates; a file that is absent
// is no error.
void RemoveDatabase(const std::string& path) {
  std::filesystem::remove(path);
  std::filesystem::remove(path + "-wal");
  std::filesystem::remove(path + "-shm");
}

// A new database at `path` (any earlier one removed), keyed with `key` unless it is empty, in
// WAL mode without syncs, holding the bench table and its index on the name.
sqlite3* CreateBenchDatabase(const std::string& path, const std::string& key) {
  // Removes any earlier database first, so the inserts always start from an empty table with ids
  // from 1.
  RemoveDatabase(path);
  sqlite3* db = nullptr;
  Check(sqlite3_open(path.c_str(), &db), db, "open");
  if (!key.empty()) {
    // With SQLCipher the key has to be the first statement on the connection, before anything
    // reads the file, so it comes ahead of the journal and table statements.
    Exec(db, "PRAGMA key = '" + key + "'");
  }
  Exec(db, "PRAGMA journal_mode=WAL");
  Exec(db, "PRAGMA synchronous=OFF");
  Exec(db,
       "CREATE TABLE bench(id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT, n INTEGER, f REAL, "
       "data BLOB); CREATE INDEX by_name ON bench(name);");
  return db;
}

void BindName(sqlite3_stmt* statement, int column, const std::string& name) {
  // SQLITE_STATIC does not copy the text, so `name` must stay alive and unchanged until the
  // statement has been stepped and reset.
  sqlite3_bind_text(statement, column, name.c_str(), static_cast<int>(name.size()), SQLITE_STATIC);
}

}  // namespace

TFigures RunSqlitePeer(const std::vector<TRow>& rows, const std::vector<int>& lookups,
                       const std::string& path, TSqliteCommit commit, const std::string& key,
                       const std::vector<int>& changes) {
  sqlite3* const db = CreateBenchDatabase(path, key);
  TFigures figures;
  sqlite3_stmt* insert = Prepare(db, "INSERT INTO bench(name, n, f, data) VALUES(?, ?, ?, ?)");
  auto start = TClock::now();
  if (commit == TSqliteCommit::OneTransaction) {
    Exec(db, "BEGIN");
  }
  // The names and BLOBs are bound without copies; each `row` in `rows` outlives its step, and
  // every binding is replaced before the next step.
  for (const TRow& row : rows) {
    sqlite3_bind_text(insert, 1, row.name.c_str(), static_cast<int>(row.name.size()),
                      SQLITE_STATIC);
    sqlite3_bind_int(insert, 2, row.n);
    sqlite3_bind_double(insert, 3, row.f);
    sqlite3_bind_blob(insert, 4, row.blob.data(), static_cast<int>(row.blob.size()), SQLITE_STATIC);
    Check(sqlite3_step(insert), db, "insert");
    sqlite3_reset(insert);
  }
  if (commit == TSqliteCommit::OneTransaction) {
    Exec(db, "COMMIT");
  }
  // The append figure includes the COMMIT when one transaction is used, so both modes cover the
  // same work until the rows are stored.
  figures.append_s = Seconds(start);
  sqlite3_finalize(insert);

  std::size_t checksum = 0;
  sqlite3_stmt* fixed = Prepare(db, "SELECT id, name, n, f FROM bench ORDER BY id");
  start = TClock::now();
  while (sqlite3_step(fixed) == SQLITE_ROW) {
    // Reading one byte of the name makes SQLite fetch the text column; this adds a number that
    // every row contributes to the checksum.
    checksum += sqlite3_column_text(fixed, 1)[7];
  }
  // The read without BLOBs is timed before the one with them.
  figures.read_lazy_s = Seconds(start);
  sqlite3_finalize(fixed);

  sqlite3_stmt* all = Prepare(db, "SELECT id, name, n, f, data FROM bench ORDER BY id");
  start = TClock::now();
  while (sqlite3_step(all) == SQLITE_ROW) {
    checksum +=
        static_cast<std::size_t>(sqlite3_column_bytes(all, 4)) + sqlite3_column_text(all, 1)[7];
  }
  figures.read_s = Seconds(start);
  sqlite3_finalize(all);

  sqlite3_stmt* find = Prepare(db, "SELECT id, name, n, f, data FROM bench WHERE name = ?");
  start = TClock::now();
  for (const int i : lookups) {
    const std::string& name = rows[static_cast<std::size_t>(i)].name;
    sqlite3_bind_text(find, 1, name.c_str(), static_cast<int>(name.size()), SQLITE_STATIC);
    // Only the first matching row is stepped; if several rows share a name, the reset discards the
    // rest.
    if (sqlite3_step(find) != SQLITE_ROW) {
      std::fprintf(stderr, "sqlite lookup of %s failed\n", name.c_str());
      std::exit(1);
    }
    checksum += static_cast<std::size_t>(sqlite3_column_bytes(find, 4));
    sqlite3_reset(find);
  }
  figures.lookup_s = Seconds(start);
  sqlite3_finalize(find);

  if (!changes.empty()) {
    // Each statement its own transaction, as the appends of this mode.
    sqlite3_stmt* update = Prepare(db, "UPDATE bench SET n = ?, f = ? WHERE name = ?");
    start = TClock::now();
    // `changes` must hold at least 2 * kChanges row numbers. The first kChanges are updated and
    // the next kChanges are deleted. A name that matches nothing still ends in SQLITE_DONE, so it
    // passes Check.
    for (int k = 0; k < kChanges; ++k) {
      const TRow& row = rows[static_cast<std::size_t>(changes[static_cast<std::size_t>(k)])];
      sqlite3_bind_int(update, 1, row.n + 1);
      sqlite3_bind_double(update, 2, row.f + 1);
      sqlite3_bind_text(update, 3, row.name.c_str(), static_cast<int>(row.name.size()),
                        SQLITE_STATIC);
      Check(sqlite3_step(update), db, "update");
      sqlite3_reset(update);
    }
    figures.modify_s = Seconds(start);
    sqlite3_finalize(update);
    sqlite3_stmt* remove = Prepare(db, "DELETE FROM bench WHERE name = ?");
    start = TClock::now();
    for (int k = kChanges; k < 2 * kChanges; ++k) {
      const TRow& row = rows[static_cast<std::size_t>(changes[static_cast<std::size_t>(k)])];
      sqlite3_bind_text(remove, 1, row.name.c_str(), static_cast<int>(row.name.size()),
                        SQLITE_STATIC);
      Check(sqlite3_step(remove), db, "delete");
      sqlite3_reset(remove);
    }
    figures.delete_s = Seconds(start);
    sqlite3_finalize(remove);
  }
  sqlite3_close(db);
  std::filesystem::remove(path);
  std::filesystem::remove(path + "-wal");
  std::filesystem::remove(path + "-shm");
  // The checksum feeds an observable branch, so the values the read loops fetch are used by the
  // program.
  if (checksum == 0) {
    std::puts("");
  }
  return figures;
}

TGrowthFigures RunSqliteGrowth(int records, int timed, const std::function<TRow(int)>& row_at,
                               const std::vector<int>& picked, const std::string& path) {
  sqlite3* const db = CreateBenchDatabase(path, "");
  TGrowthFigures figures;
  sqlite3_stmt* insert = Prepare(db, "INSERT INTO bench(name, n, f, data) VALUES(?, ?, ?, ?)");
  auto start = TClock::now();
  for (int i = 0; i < records; ++i) {
    // The timer restarts before the first of the last `timed` inserts. For example, records 1000
    // and timed 100 restart it at i == 900, so only inserts 900..999 count.
    if (i == records - timed) {
      start = TClock::now();
    }
    const TRow row = row_at(i);
    BindName(insert, 1, row.name);
    sqlite3_bind_int(insert, 2, row.n);
    sqlite3_bind_double(insert, 3, row.f);
    // SQLITE_TRANSIENT makes SQLite copy the BLOB. The name, bound static, stays valid because
    // `row` lives until after the reset.
    sqlite3_bind_blob(insert, 4, row.blob.data(), static_cast<int>(row.blob.size()),
                      SQLITE_TRANSIENT);
    Check(sqlite3_step(insert), db, "insert");
    sqlite3_reset(insert);
  }
  // Seconds times 1e6, divided by the operations timed, gives microseconds each: 0.05 s over 100
  // inserts gives 500.
  figures.append_us = Seconds(start) * 1e6 / timed;
  sqlite3_finalize(insert);

  std::vector<TRow> rows;
  // `picked` needs at least 2 * timed entries: the first `timed` are looked up and updated, and
  // the next `timed` are deleted.
  for (const int i : picked) {
    rows.push_back(row_at(i));
  }
  std::int64_t ids = 0;
  sqlite3_stmt* find = Prepare(db, "SELECT id FROM bench WHERE name = ?");
  start = TClock::now();
  for (int k = 0; k < timed; ++k) {
    BindName(find, 1, rows[static_cast<std::size_t>(k)].name);
    if (sqlite3_step(find) != SQLITE_ROW) {
      std::fprintf(stderr, "sqlite lookup of %s failed\n", rows[static_cast<std::size_t>(k)].name.c_str());
      std::exit(1);
    }
    ids += sqlite3_column_int64(find, 0);
    sqlite3_reset(find);
  }
  figures.lookup_us = Seconds(start) * 1e6 / timed;
  sqlite3_finalize(find);
  sqlite3_stmt* update = Prepare(db, "UPDATE bench SET n = ?, f = ? WHERE name = ?");
  start = TClock::now();
  for (int k = 0; k < timed; ++k) {
    const TRow& row = rows[static_cast<std::size_t>(k)];
    sqlite3_bind_int(update, 1, row.n + 1);
    sqlite3_bind_double(update, 2, row.f + 1);
    BindName(update, 3, row.name);
    Check(sqlite3_step(update), db, "update");
    sqlite3_reset(update);
  }
  figures.modify_us = Seconds(start) * 1e6 / timed;
  sqlite3_finalize(update);
  sqlite3_stmt* remove = Prepare(db, "DELETE FROM bench WHERE name = ?");
  start = TClock::now();
  for (int k = timed; k < 2 * timed; ++k) {
    BindName(remove, 1, rows[static_cast<std::size_t>(k)].name);
    Check(sqlite3_step(remove), db, "delete");
    sqlite3_reset(remove);
  }
  figures.delete_us = Seconds(start) * 1e6 / timed;
  sqlite3_finalize(remove);
  sqlite3_close(db);
  RemoveDatabase(path);
  if (ids == 0) {
    std::puts("");
  }
  return figures;
}

}  // namespace bench
