// The peer side of the database benchmark: the same rows appended, read and looked up through
// the SQLite API. Compiled into each executable against the SQLite build it links (plain
// SQLite, or SQLCipher for the encrypted peer), since both export the same symbols.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "bench/database/bench_data.h"

namespace bench {

enum class TSqliteCommit {
  // Every insert its own transaction, WAL journal, synchronous=OFF: each insert is handed to
  // the operating system before it returns, the guarantee our append gives.
  Autocommit,
  // All inserts in one transaction (nothing reaches the system before the commit).
  OneTransaction,
};

// Creates a new database at `path` (replacing any file there), keyed with `key` once at open
// when `key` is not empty, and times the phases; with `changes` (row numbers from
// MakeChanges) also the updates and deletes by name. Exits the process on any SQLite error.
TFigures RunSqlitePeer(const std::vector<TRow>& rows, const std::vector<int>& lookups,
                       const std::string& path, TSqliteCommit commit, const std::string& key,
                       const std::vector<int>& changes = {});

// Microseconds per operation at one table size.
struct TGrowthFigures {
  double append_us = 0;  // each of the last `timed` inserts that brought the table there
  double lookup_us = 0;  // the row found by name (its id read)
  double modify_us = 0;
  double delete_us = 0;
};

// SQLite in autocommit timed as the growth rows of ours, at `path` (replaced): `records` rows
// `row_at(0)`, `row_at(1)`..., the last `timed` inserts timed; then `timed` lookups and updates
// by name of rows picked[0..timed), and `timed` deletes by name of rows picked[timed..2 timed).
TGrowthFigures RunSqliteGrowth(int records, int timed, const std::function<TRow(int)>& row_at,
                               const std::vector<int>& picked, const std::string& path);

}  // namespace bench
