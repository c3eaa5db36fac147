// The database benchmark: 100,000 records appended, read and looked up by ours and by the
// peers on the same data in one run, a line per measure with both rates, the ratio (ours /
// peer, by rate) and the target. The peers give the guarantee our append gives: every insert
// handed to the operating system before it returns, so SQLite and SQLCipher run in autocommit
// (WAL journal, synchronous=OFF); SQLite in one transaction is printed for the record, against a
// stretch target only. Encrypted databases are compared with SQLCipher (default cipher
// settings, key given once at open), run as an executable of its own.
//
// Ours: a database opened exclusively, a table with an auto-increment primary index, a
// Text(40) field with an index, an Integer, a Float and a 200-byte BLOB; plain, Blowfish
// (mode 0) with ZLIB, and Twofish (mode 0). Also watches an open 100,000-record table holding
// at most 16 MB. Modify by key and delete by key (10,000 each, found through the name index)
// run beside SQLite autocommit's UPDATE and DELETE on its indexed name column; a growth table
// then times append, lookup, modify and delete at 10,000, 100,000 and 1,000,000 records, whose
// cost at the largest size must stay within twice the smallest's, with SQLite autocommit's
// growth on the same rows beside it.
//
// Usage: database_bench DIR [SQLCIPHER_PEER]  (the peer defaults to database_sqlcipher_peer
// beside this executable); database_bench --growth DIR RECORDS... for growth rows alone.

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "bench/database/bench_data.h"
#include "bench/database/sqlite_peer.h"
#include "database/storage/database_creator.h"
#include "database/storage/db_file_io.h"
#include "database/storage/field_types.h"
#include "database/storage/optim_blob_stream.h"
#include "database/storage/record_format.h"
#include "database/storage/table_io.h"

namespace {

// Live heap bytes of the process, to weigh an open table.
std::atomic<std::int64_t> g_live_bytes{0};

}  // namespace

void* operator new(std::size_t size) {
  void* p = std::malloc(size + 16);
  if (p == nullptr) {
    throw std::bad_alloc();
  }
  *static_cast<std::size_t*>(p) = size;
  g_live_bytes += static_cast<std::int64_t>(size);
  return static_cast<char*>(p) + 16;
}

void operator delete(void* p) noexcept {
  if (p != nullptr) {
    char* block = static_cast<char*>(p) - 16;
    g_live_bytes -= static_cast<std::int64_t>(*reinterpret_cast<std::size_t*>(block));
    std::free(block);
  }
}

void operator delete(void* p, std::size_t) noexcept {
  operator delete(p);
}

namespace {

using namespace database::storage;
using namespace bench;

struct TOursFigures : TFigures {
  std::int64_t table_bytes = 0;
};

// One record's buffers: ID, Name, N, F, Data.
struct TBuffers {
  std::array<std::uint8_t, 4> id{};
  std::array<std::uint8_t, 41> name{};
  std::array<std::uint8_t, 4> n{};
  std::array<std::uint8_t, 8> f{};
  TOptimBlobStream data;

  TFieldBuffers Make() {
    TFieldBuffers buffers;
    buffers.Add(id.data(), ftAutoInc, 4);
    buffers.Add(name.data(), ftString, 41);
    buffers.Add(n.data(), ftInteger, 4);
    buffers.Add(f.data(), ftFloat, 8);
    buffers.AddBlob(&data, ftBlob);
    return buffers;
  }
  void SetName(const std::string& text) {
    name.fill(0);
    std::copy(text.begin(), text.end(), name.begin());
  }
};

void CreateBenchFile(const std::string& path, const TNewDatabaseOptions& options) {
  CreateDatabaseFile(path, options);
  AddTableToFile(
      path, TNewTableDef{"Bench",
                         {{"ID", ftAutoInc, 0, 0},
                          {"Name", ftString, 40, 0},
                          {"N", ftInteger, 0, 0},
                          {"F", ftFloat, 0, 0},
                          {"Data", ftBlob, 0, 0}},
                         {{"PK", TIndexOptions{}.Include(tiPrimary), {0}}, {"ByName", {}, {1}}}});
}

void AppendRow(TTableIO& table, TBuffers& record, const TRow& row) {
  record.id.fill(0);
  record.SetName(row.name);
  StoreInteger(record.n, row.n);
  StoreFloat(record.f, row.f);
  record.data.Assign(row.blob);
  TFieldBuffers buffers = record.Make();
  table.AppendRecord(buffers, TFlushMode::Keep);
}

// The position in the name index of the record named `name`; exits when there is none.
int FindByName(TTableIO& table, const std::string& name) {
  TBuffers key;
  key.SetName(name);
  const TSearchResult found = table.SearchIndex(key.Make(), table.RecordList(IndexList(1)), 1);
  if (!found.Found()) {
    std::fprintf(stderr, "lookup of %s failed\n", name.c_str());
    std::exit(1);
  }
  return found.position;
}

// Modify by key: found by name, read, given new N and F, written back (what UPDATE ... WHERE
// name = ? does).
void ModifyByName(TTableIO& table, TBuffers& record, const TRow& row) {
  const TRecordList& by_name = table.RecordList(IndexList(1));
  const int position = FindByName(table, row.name);
  TFieldBuffers buffers = record.Make();
  table.ReadRecord(buffers, by_name, position);
  StoreInteger(record.n, row.n + 1);
  StoreFloat(record.f, row.f + 1);
  table.ModifyRecord(buffers, table.PhysicalPosition(by_name, position), TFlushMode::Keep);
}

// Delete by key: found by name and deleted (DELETE ... WHERE name = ?).
void DeleteByName(TTableIO& table, const TRow& row) {
  const int position = FindByName(table, row.name);
  table.DeleteRecord(table.PhysicalPosition(table.RecordList(IndexList(1)), position),
                     TFlushMode::Keep);
}

TOursFigures RunOurs(const std::vector<TRow>& rows, const std::vector<int>& lookups,
                     const std::vector<int>& changes, const std::string& path,
                     const TNewDatabaseOptions& options) {
  CreateBenchFile(path, options);
  TOursFigures figures;
  {
    TDBFileIO io;
    io.Open(path, mtDisk, 0, platform::TFileAccess::ReadWrite, platform::TFileShare::Exclusive);
    if (options.encrypt) {
      io.VerifyPassword(kPassword);
    }
    TTableIO table(io);
    table.SetTableName("Bench");
    table.Open();
    TBuffers record;
    const auto start = TClock::now();
    for (const TRow& row : rows) {
      AppendRow(table, record, row);
    }
    // The peers run with synchronous=OFF and never sync; our flush (an fsync) stays outside
    // the timing so that both sides do the same work: every write handed to the OS.
    figures.append_s = Seconds(start);
    io.Flush();
  }
  TDBFileIO io;
  io.Open(path, mtDisk, 0, platform::TFileAccess::ReadWrite, platform::TFileShare::Exclusive);
  if (options.encrypt) {
      io.VerifyPassword(kPassword);
    }
  const std::int64_t before = g_live_bytes;
  TTableIO table(io);
  table.SetTableName("Bench");
  table.Open();
  figures.table_bytes = g_live_bytes - before;

  TBuffers record;
  TFieldBuffers buffers = record.Make();
  std::size_t checksum = 0;
  const TRecordList& physical = table.RecordList(PhysicalList());
  auto start = TClock::now();
  for (std::size_t p = 0; p < physical.size(); ++p) {
    table.ReadRecord(buffers, physical, static_cast<int>(p));
    checksum += record.name[7];
  }
  figures.read_lazy_s = Seconds(start);
  start = TClock::now();
  for (std::size_t p = 0; p < physical.size(); ++p) {
    table.ReadRecord(buffers, physical, static_cast<int>(p));
    checksum += record.data.Size() + record.name[7];
  }
  figures.read_s = Seconds(start);

  const TRecordList& by_name = table.RecordList(IndexList(1));
  TBuffers key;
  TFieldBuffers key_buffers = key.Make();
  start = TClock::now();
  for (const int i : lookups) {
    key.SetName(rows[static_cast<std::size_t>(i)].name);
    const TSearchResult found = table.SearchIndex(key_buffers, by_name, 1);
    if (!found.Found()) {
      std::fprintf(stderr, "lookup of %s failed\n", rows[static_cast<std::size_t>(i)].name.c_str());
      std::exit(1);
    }
    table.ReadRecord(buffers, by_name, found.position);
    checksum += record.data.Size();
  }
  figures.lookup_s = Seconds(start);

  if (!changes.empty()) {
    start = TClock::now();
    for (int k = 0; k < kChanges; ++k) {
      ModifyByName(table, record, rows[static_cast<std::size_t>(changes[static_cast<std::size_t>(k)])]);
    }
    figures.modify_s = Seconds(start);
    start = TClock::now();
    for (int k = kChanges; k < 2 * kChanges; ++k) {
      DeleteByName(table, rows[static_cast<std::size_t>(changes[static_cast<std::size_t>(k)])]);
    }
    figures.delete_s = Seconds(start);
  }
  if (checksum == 0) {
    std::puts("");
  }
  return figures;
}

// One table size: ours (lookup: the record's place found by name, the search alone) and
// SQLite autocommit's on the same rows and operations.
struct TGrowthRow {
  int records = 0;
  TGrowthFigures ours;
  TGrowthFigures sqlite;
};

// Timed operations of each kind per size: a fifth of the smallest table, so that the modifies
// and the deletes (on distinct records) fit in it.
constexpr int kGrowthOps = 2000;

// Row i of the growth runs, made on demand (a million rows are not kept).
TRow GrowthRow(int i) {
  TRow row;
  char name[48];
  std::snprintf(name, sizeof name, "Client %08x %d",
                static_cast<unsigned>(static_cast<std::uint32_t>(i) * 2654435761u), i);
  row.name = name;
  row.n = i;
  row.f = i / 7.0;
  row.blob.assign(kBlobSize, static_cast<std::uint8_t>(i));
  return row;
}

// The rows the growth runs look up and modify (the first kGrowthOps) and delete (the next
// kGrowthOps): distinct, in random order.
std::vector<int> PickGrowthRows(int records) {
  std::vector<int> order(static_cast<std::size_t>(records));
  for (int i = 0; i < records; ++i) {
    order[static_cast<std::size_t>(i)] = i;
  }
  std::shuffle(order.begin(), order.end(), std::mt19937(5));
  order.resize(2 * kGrowthOps);
  return order;
}

// Appends up to `records` (timing the last kGrowthOps), then times kGrowthOps lookups,
// modifies and deletes by name, each on distinct random records; plain file, exclusive open.
TGrowthFigures RunGrowth(int records, const std::string& path) {
  CreateBenchFile(path, TNewDatabaseOptions{});
  TGrowthFigures figures;
  TDBFileIO io;
  io.Open(path, mtDisk, 0, platform::TFileAccess::ReadWrite, platform::TFileShare::Exclusive);
  TTableIO table(io);
  table.SetTableName("Bench");
  table.Open();
  TBuffers record;
  for (int i = 0; i < records - kGrowthOps; ++i) {
    AppendRow(table, record, GrowthRow(i));
  }
  auto start = TClock::now();
  for (int i = records - kGrowthOps; i < records; ++i) {
    AppendRow(table, record, GrowthRow(i));
  }
  figures.append_us = Seconds(start) * 1e6 / kGrowthOps;
  // The appends' pages go to the disk before the other phases are timed, so that the system's
  // write-back of a large file does not land in them.
  io.Flush();

  std::vector<TRow> picked;
  for (const int i : PickGrowthRows(records)) {
    picked.push_back(GrowthRow(i));
  }
  std::int64_t positions = 0;
  start = TClock::now();
  for (int k = 0; k < kGrowthOps; ++k) {
    positions += FindByName(table, picked[static_cast<std::size_t>(k)].name);
  }
  figures.lookup_us = Seconds(start) * 1e6 / kGrowthOps;
  if (positions < 0) {
    std::puts("");
  }
  start = TClock::now();
  for (int k = 0; k < kGrowthOps; ++k) {
    ModifyByName(table, record, picked[static_cast<std::size_t>(k)]);
  }
  figures.modify_us = Seconds(start) * 1e6 / kGrowthOps;
  start = TClock::now();
  for (int k = kGrowthOps; k < 2 * kGrowthOps; ++k) {
    DeleteByName(table, picked[static_cast<std::size_t>(k)]);
  }
  figures.delete_us = Seconds(start) * 1e6 / kGrowthOps;
  return figures;
}

TGrowthRow RunGrowthRow(int records, const std::string& path, const std::string& sqlite_path) {
  TGrowthRow row;
  row.records = records;
  row.ours = RunGrowth(records, path);
  row.sqlite =
      RunSqliteGrowth(records, kGrowthOps, GrowthRow, PickGrowthRows(records), sqlite_path);
  return row;
}

// One table of growth rows, with the ratio of the largest size's cost to the smallest's and,
// when `verdicts`, whether it stays within twice.
void PrintGrowthTable(const char* title, const std::vector<TGrowthRow>& rows,
                      TGrowthFigures TGrowthRow::*side, bool verdicts) {
  std::printf("%s\n", title);
  std::printf("%10s %10s %10s %10s %10s\n", "records", "append", "lookup", "modify", "delete");
  for (const TGrowthRow& row : rows) {
    const TGrowthFigures& f = row.*side;
    std::printf("%10d %10.1f %10.1f %10.1f %10.1f\n", row.records, f.append_us, f.lookup_us,
                f.modify_us, f.delete_us);
  }
  const TGrowthFigures& small = rows.front().*side;
  const TGrowthFigures& large = rows.back().*side;
  std::printf("%10s %10.2f %10.2f %10.2f %10.2f\n", "ratio", large.append_us / small.append_us,
              large.lookup_us / small.lookup_us, large.modify_us / small.modify_us,
              large.delete_us / small.delete_us);
  if (!verdicts) {
    return;
  }
  const auto verdict = [](double large_us, double small_us) {
    return large_us <= 2 * small_us ? "ok" : "MISSED";
  };
  std::printf("%10s %10s %10s %10s %10s\n", "", verdict(large.append_us, small.append_us),
              verdict(large.lookup_us, small.lookup_us), verdict(large.modify_us, small.modify_us),
              verdict(large.delete_us, small.delete_us));
}

void PrintGrowth(const std::vector<TGrowthRow>& rows) {
  // Each operation's cost at the largest table must stay within twice its cost at the
  // smallest: searches and index positions are logarithmic, nothing scans a list.
  PrintGrowthTable(
      "growth, plain, microseconds per operation (target: largest <= 2 x smallest)", rows,
      &TGrowthRow::ours, true);
  PrintGrowthTable("growth, SQLite autocommit, same rows and operations, for comparison", rows,
                   &TGrowthRow::sqlite, false);
}

// Runs the SQLCipher peer executable and reads its line of seconds.
TFigures RunSqlcipherPeer(const std::string& peer, const std::string& dir) {
  const std::string command = "'" + peer + "' '" + dir + "'";
  FILE* pipe = popen(command.c_str(), "r");
  TFigures figures;
  if (pipe == nullptr ||
      std::fscanf(pipe, "%lf %lf %lf %lf", &figures.append_s, &figures.read_s,
                  &figures.read_lazy_s, &figures.lookup_s) != 4 ||
      pclose(pipe) != 0) {
    std::fprintf(stderr, "the SQLCipher peer (%s) failed\n", peer.c_str());
    std::exit(1);
  }
  return figures;
}

// One line: both rates, the ratio ours / peer, and the target (none when target is 0).
enum class TGoal { Target, Stretch };

void Print(const char* what, const char* peer, double ours_s, double peer_s, int count,
           double target, TGoal goal = TGoal::Target) {
  const double ours_rate = count / ours_s;
  const double peer_rate = count / peer_s;
  const double ratio = ours_rate / peer_rate;
  std::printf("%-38s ours %9.0f /s  %-20s %9.0f /s  ratio %5.2f", what, ours_rate, peer, peer_rate,
              ratio);
  if (target > 0) {
    std::printf("  (%s >= %.2f) %s", goal == TGoal::Stretch ? "stretch" : "target", target,
                ratio >= target ? "ok" : "MISSED");
  }
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2 && std::string(argv[1]) == "--growth") {
    // The growth table alone, for a look at one size's profile.
    std::vector<TGrowthRow> growth;
    for (int k = 3; k < argc; ++k) {
      growth.push_back(RunGrowthRow(std::atoi(argv[k]),
                                    std::string(argv[2]) + "/qv_bench_growth.zmc",
                                    std::string(argv[2]) + "/qv_bench_growth.sqlite"));
    }
    std::filesystem::remove(std::string(argv[2]) + "/qv_bench_growth.zmc");
    PrintGrowth(growth);
    return 0;
  }
  const std::string dir = argc > 1 ? argv[1] : std::filesystem::temp_directory_path().string();
  const std::string peer =
      argc > 2 ? argv[2]
               : (std::filesystem::path(argv[0]).parent_path() / "database_sqlcipher_peer").string();
  const std::vector<TRow> rows = MakeRows();
  const std::vector<int> lookups = MakeLookups();
  const std::vector<int> changes = MakeChanges();
  const std::string sqlite_path = dir + "/qv_bench_database.sqlite";
  const TFigures sqlite_auto =
      RunSqlitePeer(rows, lookups, sqlite_path, TSqliteCommit::Autocommit, "", changes);
  const TFigures sqlite_one =
      RunSqlitePeer(rows, lookups, sqlite_path, TSqliteCommit::OneTransaction, "");
  const TFigures cipher = RunSqlcipherPeer(peer, dir);

  const std::string path = dir + "/qv_bench_database.zmc";
  const TOursFigures plain = RunOurs(rows, lookups, changes, path, TNewDatabaseOptions{});
  TNewDatabaseOptions blowfish;
  blowfish.encrypt = true;
  blowfish.encrypt_algo_name = "Blowfish";
  blowfish.encrypt_mode = 0;
  blowfish.password = kPassword;
  blowfish.compress = true;
  const TOursFigures bf = RunOurs(rows, lookups, {}, path, blowfish);
  TNewDatabaseOptions twofish = blowfish;
  twofish.encrypt_algo_name = "Twofish";
  twofish.compress = false;
  const TOursFigures tf = RunOurs(rows, lookups, {}, path, twofish);
  std::vector<TGrowthRow> growth;
  for (const int records : {10000, 100000, 1000000}) {
    growth.push_back(RunGrowthRow(records, path, sqlite_path));
  }
  std::filesystem::remove(path);

  std::printf("database benchmark, %d records, %d lookups; ratio = ours / peer, by rate\n",
              kRecords, kLookups);
  Print("append, plain", "SQLite autocommit", plain.append_s, sqlite_auto.append_s, kRecords, 2.0);
  Print("append, plain", "SQLite 1 transaction", plain.append_s, sqlite_one.append_s, kRecords,
        0.5, TGoal::Stretch);
  Print("append, Blowfish + ZLIB", "SQLCipher autocommit", bf.append_s, cipher.append_s, kRecords,
        1.5);
  Print("append, Twofish", "SQLCipher autocommit", tf.append_s, cipher.append_s, kRecords, 1.5);
  Print("read all with BLOBs, plain", "SQLite", plain.read_s, sqlite_auto.read_s, kRecords, 0.8);
  Print("read all with BLOBs, Blowfish + ZLIB", "SQLCipher", bf.read_s, cipher.read_s, kRecords,
        1.0);
  Print("read all with BLOBs, Twofish", "SQLCipher", tf.read_s, cipher.read_s, kRecords, 1.0);
  Print("read all without BLOBs, plain", "SQLite", plain.read_lazy_s, sqlite_auto.read_lazy_s,
        kRecords, 0);
  Print("read all without BLOBs, Blowfish+ZLIB", "SQLCipher", bf.read_lazy_s, cipher.read_lazy_s,
        kRecords, 0);
  Print("lookup by text index, plain", "SQLite", plain.lookup_s, sqlite_auto.lookup_s, kLookups,
        0.8);
  Print("lookup by text index, Blowfish+ZLIB", "SQLCipher", bf.lookup_s, cipher.lookup_s,
        kLookups, 0.8);
  Print("lookup by text index, Twofish", "SQLCipher", tf.lookup_s, cipher.lookup_s, kLookups, 0.8);
  // Modify and delete by key, each statement its own transaction on the peer's side.
  Print("modify by key, plain", "SQLite autocommit", plain.modify_s, sqlite_auto.modify_s,
        kChanges, 1.0);
  Print("delete by key, plain", "SQLite autocommit", plain.delete_s, sqlite_auto.delete_s,
        kChanges, 1.0);
  std::printf("%-38s ours %9.1f MB  (target <= 16 MB) %s\n", "open table, heap, Blowfish + ZLIB",
              bf.table_bytes / 1048576.0, bf.table_bytes <= 16 * 1048576 ? "ok" : "MISSED");
  PrintGrowth(growth);
  return 0;
}
