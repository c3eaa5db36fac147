// Appends, modifies and deletes stopped at each of their writes, as a crash or a full disk
// would stop them: the file must still open, every other record must read back as it was, in
// every index order, and the check must pass or name only the record being written. The
// reader whose write failed must then go on writing soundly.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <set>

#include "database/storage/database_error.h"
#include "database/storage/db_check.h"
#include "storage_test_util.h"

namespace database::storage {
namespace {

using test::TRecordBuffer;

// Raised by the write hook in place of the n-th write.
struct EStopped {};

constexpr const char* kPassword = "pw";

// The plain form, and the one that writes the most: compressed, enciphered BLOBs read back
// after every write.
TNewDatabaseOptions Options(bool processed) {
  TNewDatabaseOptions options;
  if (processed) {
    options.compress = true;
    options.encrypt = true;
    options.encrypt_algo_name = "Blowfish";
    options.encrypt_mode = 2;
    options.password = kPassword;
    options.crc32_check = true;
  }
  return options;
}

// ID (AutoInc), W (Integer), S (String 8), B (Blob); a primary index on ID, a unique one on
// (W, S) and a descending, case-insensitive one on S.
TNewTableDef Table() {
  return TNewTableDef{
      "T",
      {{"ID", ftAutoInc, 0, 0}, {"W", ftInteger, 0, 0}, {"S", ftString, 8, 0}, {"B", ftBlob, 0, 0}},
      {{"PK", TIndexOptions{}.Include(tiPrimary), {0}},
       {"WS", TIndexOptions{}.Include(tiUnique), {1, 2}},
       {"SD", TIndexOptions{}.Include(tiDescending).Include(tiCaseInsensitive), {2}}}};
}

struct TRow {
  std::int32_t id = 0;
  std::int32_t w = 0;
  std::string s;
  std::vector<std::uint8_t> b;
  bool operator==(const TRow&) const = default;
};

// The table as a fresh reader of the bytes sees it.
struct TSnapshot {
  std::map<std::int32_t, TRow> rows;              // live records by record number
  std::vector<std::vector<std::int32_t>> orders;  // per index, record numbers in key order
  std::set<std::int32_t> unreadable;              // live records whose values do not decode
  std::vector<std::string> findings;
};

// A database in memory on a copy of `bytes`, with the reader of table T open.
class TCopy {
 public:
  explicit TCopy(std::vector<std::uint8_t> bytes)
      : stream_(std::move(bytes)), registration_(stream_), table_(io_) {
    io_.Open(registration_.Name(), mtMemory, 0, platform::TFileAccess::ReadWrite,
             platform::TFileShare::DenyNone);
    io_.VerifyPassword(kPassword);
    table_.SetTableName("T");
    table_.Open();
  }
  TDBFileIO& IO() { return io_; }
  TTableIO& Table() { return table_; }
  const std::vector<std::uint8_t>& Bytes() const { return stream_.Bytes(); }

 private:
  TDBMemoryStream stream_;
  TMemoryStreamRegistration registration_;
  TDBFileIO io_;
  TTableIO table_;
};

TRow ReadRow(TTableIO& table, const TRecordList& list, int position) {
  TRecordBuffer record(table);
  TFieldBuffers buffers = record.Buffers();
  table.ReadRecord(buffers, list, position);
  TOptimBlobStream& blob = record.BlobOf(3);
  std::vector<std::uint8_t> b(blob.Size());
  blob.Read(b.data(), b.size());
  return TRow{record.IntOf(0), record.IntOf(1), record.TextOf(2), b};
}

TSnapshot Snapshot(const std::vector<std::uint8_t>& bytes) {
  TCopy copy(bytes);
  TSnapshot snapshot;
  const TRecordList& physical = copy.Table().RecordList(PhysicalList());
  for (int p = 0; p < static_cast<int>(physical.size()); ++p) {
    const std::int32_t record_no = physical[static_cast<std::size_t>(p)].RecordNo;
    try {
      snapshot.rows[record_no] = ReadRow(copy.Table(), physical, p);
    } catch (const EDatabaseError&) {
      snapshot.unreadable.insert(record_no);
    }
  }
  for (int i = 0; i < 3; ++i) {
    std::vector<std::int32_t> order;
    for (const RecordRef& ref : copy.Table().RecordList(IndexList(i))) {
      order.push_back(ref.RecordNo);
    }
    snapshot.orders.push_back(order);
  }
  snapshot.findings = CheckDatabase(copy.IO()).findings;
  return snapshot;
}

void Put(TRecordBuffer& record, const TRow& row) {
  record.Int(0, row.id).Int(1, row.w).Text(2, row.s).Blob(3, row.b);
}

std::int32_t AppendRow(TTableIO& table, const TRow& row) {
  TRecordBuffer record(table);
  Put(record, row);
  TFieldBuffers buffers = record.Buffers();
  table.AppendRecord(buffers, TFlushMode::Keep);
  return table.Header().record_total - 1;
}

void ModifyRow(TTableIO& table, std::int32_t record_no, const TRow& row) {
  TRecordBuffer record(table);
  Put(record, row);
  TFieldBuffers buffers = record.Buffers();
  const TRecordList& physical = table.RecordList(PhysicalList());
  const auto found = std::find_if(physical.begin(), physical.end(),
                                  [&](const RecordRef& ref) { return ref.RecordNo == record_no; });
  table.ModifyRecord(buffers, static_cast<int>(found - physical.begin()), TFlushMode::Keep);
}

void DeleteRow(TTableIO& table, std::int32_t record_no) {
  const TRecordList& physical = table.RecordList(PhysicalList());
  const auto found = std::find_if(physical.begin(), physical.end(),
                                  [&](const RecordRef& ref) { return ref.RecordNo == record_no; });
  table.DeleteRecord(static_cast<int>(found - physical.begin()), TFlushMode::Keep);
}

std::vector<std::uint8_t> Blob(std::size_t size, std::uint8_t seed) {
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) {
    bytes[i] = static_cast<std::uint8_t>(seed + i * 7);
  }
  return bytes;
}

// A table of `count` records with scattered keys, record 2 deleted (when there is one), so
// that chains hold a deleted record.
std::vector<std::uint8_t> Base(int count, bool processed) {
  test::TMemoryDatabase db(Options(processed), {Table()});
  TTableIO& table = db.Table("T");
  for (int k = 0; k < count; ++k) {
    const std::int32_t w = (k * 37) % 101 + 10;
    AppendRow(table,
              TRow{0, w, "s" + std::to_string((k * 53) % 97),
                   Blob(static_cast<std::size_t>(k % 5) * 30, static_cast<std::uint8_t>(k))});
  }
  if (count > 2) {
    DeleteRow(table, 2);
  }
  return db.Bytes();
}

std::vector<std::int32_t> Without(std::vector<std::int32_t> order, std::int32_t record_no) {
  order.erase(std::remove(order.begin(), order.end(), record_no), order.end());
  return order;
}

// True when the records the finding names ("record 4", "records 3 and 4", "live records 4,
// 5 missing") are exactly record `record_no`.
bool Names(const std::string& finding, std::int32_t record_no) {
  static const std::regex named("records? ([0-9]+(?:(?:, | and )[0-9]+)*)");
  static const std::regex number("[0-9]+");
  std::set<std::int32_t> records;
  for (auto m = std::sregex_iterator(finding.begin(), finding.end(), named);
       m != std::sregex_iterator(); ++m) {
    const std::string list = (*m)[1];
    for (auto n = std::sregex_iterator(list.begin(), list.end(), number);
         n != std::sregex_iterator(); ++n) {
      records.insert(std::stoi(n->str()));
    }
  }
  return records == std::set<std::int32_t>{record_no};
}

struct TCase {
  const char* what;
  int base_records;
  std::int32_t affected;  // the record written: appended, modified or deleted
  std::function<void(TTableIO&)> operation;
  std::optional<TRow> result;  // an appended record's values, when it is there at all
};

TEST(TTableIO, StoppedAtAnyWriteLeavesEveryOtherRecordIntact) {
  const TRow middle{0, 45, "mid", Blob(100, 3)};
  const TRow first{0, 1, "zzz", Blob(10, 4)};
  const std::vector<TCase> cases = {
      {"append between keys", 7, 7, [&](TTableIO& t) { AppendRow(t, middle); },
       TRow{8, 45, "mid", Blob(100, 3)}},
      {"append first in every order", 7, 7, [&](TTableIO& t) { AppendRow(t, first); },
       TRow{8, 1, "zzz", Blob(10, 4)}},
      {"append opening new blocks", 1024, 1024, [&](TTableIO& t) { AppendRow(t, middle); },
       TRow{1025, 45, "mid", Blob(100, 3)}},
      {"append to an empty table", 0, 0, [&](TTableIO& t) { AppendRow(t, middle); },
       TRow{1, 45, "mid", Blob(100, 3)}},
      {"modify moving forward, BLOB growing", 7, 3,
       [](TTableIO& t) {
         ModifyRow(t, 3, TRow{0, 200, "s1", Blob(300, 9)});
       },
       std::nullopt},
      {"modify moving to the head, BLOB shrinking in place", 7, 4,
       [](TTableIO& t) {
         ModifyRow(t, 4, TRow{0, 0, "zz", Blob(5, 1)});
       },
       std::nullopt},
      {"delete", 7, 1, [](TTableIO& t) { DeleteRow(t, 1); }, std::nullopt},
  };
  int stops = 0;
  for (const bool processed : {false, true}) {
    for (const TCase& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (processed ? ", compressed and enciphered" : ""));
      const std::vector<std::uint8_t> base = Base(c.base_records, processed);
      const TSnapshot before = Snapshot(base);
      ASSERT_TRUE(before.findings.empty());
      bool completed = false;
      for (int stop_at = 0; !completed; ++stop_at) {
        SCOPED_TRACE("stopped at write " + std::to_string(stop_at));
        TCopy copy(base);
        int writes = 0;
        copy.IO().SetBeforeWrite([&](std::int64_t, std::size_t) {
          if (writes++ == stop_at) {
            throw EStopped{};
          }
        });
        try {
          c.operation(copy.Table());
          completed = true;
        } catch (const EStopped&) {
          ++stops;
        }
        copy.IO().SetBeforeWrite({});

        const TSnapshot after = Snapshot(copy.Bytes());
        for (const auto& [record_no, row] : before.rows) {
          if (record_no != c.affected) {
            ASSERT_TRUE(after.rows.contains(record_no)) << record_no;
            EXPECT_EQ(after.rows.at(record_no), row) << record_no;
          }
        }
        for (std::size_t i = 0; i < before.orders.size(); ++i) {
          EXPECT_EQ(Without(after.orders[i], c.affected), Without(before.orders[i], c.affected));
        }
        // A BLOB rewritten in place before its record's image took the new size does not decode.
        for (const std::int32_t record_no : after.unreadable) {
          EXPECT_EQ(record_no, c.affected);
        }
        if (c.result && after.rows.contains(c.affected)) {
          EXPECT_EQ(after.rows.at(c.affected), *c.result);
        }
        for (const std::string& finding : after.findings) {
          EXPECT_TRUE(!completed && Names(finding, c.affected)) << finding;
        }

        // The reader that was stopped goes on: its next append is sound and names no new record.
        const std::int32_t next = AppendRow(copy.Table(), TRow{0, 77, "next", Blob(70, 5)});
        const TSnapshot later = Snapshot(copy.Bytes());
        ASSERT_TRUE(later.rows.contains(next));
        EXPECT_EQ(later.rows.at(next).b, Blob(70, 5));
        for (const std::string& finding : later.findings) {
          EXPECT_TRUE(!completed && Names(finding, c.affected)) << finding;
        }
      }
    }
  }
  RecordProperty("stops", stops);
}

}  // namespace
}  // namespace database::storage
