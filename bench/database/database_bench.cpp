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
// at most 16 MB.
//
// Usage: database_bench DIR [SQLCIPHER_PEER]  (the peer defaults to database_sqlcipher_peer
// beside this executable)

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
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

TOursFigures RunOurs(const std::vector<TRow>& rows, const std::vector<int>& lookups,
                     const std::string& path, const TNewDatabaseOptions& options) {
  CreateDatabaseFile(path, options);
  AddTableToFile(
      path, TNewTableDef{"Bench",
                         {{"ID", ftAutoInc, 0, 0},
                          {"Name", ftString, 40, 0},
                          {"N", ftInteger, 0, 0},
                          {"F", ftFloat, 0, 0},
                          {"Data", ftBlob, 0, 0}},
                         {{"PK", TIndexOptions{}.Include(tiPrimary), {0}}, {"ByName", {}, {1}}}});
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
      record.id.fill(0);
      record.SetName(row.name);
      StoreInteger(record.n, row.n);
      StoreFloat(record.f, row.f);
      record.data.Assign(row.blob);
      TFieldBuffers buffers = record.Make();
      table.AppendRecord(buffers, TFlushMode::Keep);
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
  if (checksum == 0) {
    std::puts("");
  }
  return figures;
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
  const std::string dir = argc > 1 ? argv[1] : std::filesystem::temp_directory_path().string();
  const std::string peer =
      argc > 2 ? argv[2]
               : (std::filesystem::path(argv[0]).parent_path() / "database_sqlcipher_peer").string();
  const std::vector<TRow> rows = MakeRows();
  const std::vector<int> lookups = MakeLookups();
  const std::string sqlite_path = dir + "/qv_bench_database.sqlite";
  const TFigures sqlite_auto =
      RunSqlitePeer(rows, lookups, sqlite_path, TSqliteCommit::Autocommit, "");
  const TFigures sqlite_one =
      RunSqlitePeer(rows, lookups, sqlite_path, TSqliteCommit::OneTransaction, "");
  const TFigures cipher = RunSqlcipherPeer(peer, dir);

  const std::string path = dir + "/qv_bench_database.zmc";
  const TOursFigures plain = RunOurs(rows, lookups, path, TNewDatabaseOptions{});
  TNewDatabaseOptions blowfish;
  blowfish.encrypt = true;
  blowfish.encrypt_algo_name = "Blowfish";
  blowfish.encrypt_mode = 0;
  blowfish.password = kPassword;
  blowfish.compress = true;
  const TOursFigures bf = RunOurs(rows, lookups, path, blowfish);
  TNewDatabaseOptions twofish = blowfish;
  twofish.encrypt_algo_name = "Twofish";
  twofish.compress = false;
  const TOursFigures tf = RunOurs(rows, lookups, path, twofish);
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
  std::printf("%-38s ours %9.1f MB  (target <= 16 MB) %s\n", "open table, heap, Blowfish + ZLIB",
              bf.table_bytes / 1048576.0, bf.table_bytes <= 16 * 1048576 ? "ok" : "MISSED");
  return 0;
}
