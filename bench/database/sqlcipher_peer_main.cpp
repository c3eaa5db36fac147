// The encrypted peer of the database benchmark: SQLCipher with its default cipher settings,
// the key given once at open, inserts in autocommit. It exports the same symbols as SQLite,
// so it runs as its own executable; database_bench starts it and reads the one line of
// seconds it prints: append, read with BLOBs, read without BLOBs, lookups.
// Usage: database_sqlcipher_peer DIR

#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/database/bench_data.h"
#include "bench/database/sqlite_peer.h"

int main(int argc, char** argv) {
  const std::filesystem::path dir =
      argc > 1 ? argv[1] : std::filesystem::temp_directory_path().string();
  const bench::TFigures figures =
      bench::RunSqlitePeer(bench::MakeRows(), bench::MakeLookups(),
                           (dir / "qv_bench_database.sqlcipher").string(),
                           bench::TSqliteCommit::Autocommit, bench::kPassword);
  std::printf("%.6f %.6f %.6f %.6f\n", figures.append_s, figures.read_s, figures.read_lazy_s,
              figures.lookup_s);
  return 0;
}
