// The three helpers of the table reader on their own: an index chain's walk and relinking, the
// key cache, and the BLOB area writer, each where a fault would otherwise hide behind the
// reader's own bookkeeping.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/storage/blob_area_writer.h"
#include "database/storage/blob_format.h"
#include "database/storage/field_data_reader.h"
#include "database/storage/index_chain.h"
#include "database/storage/key_cache.h"
#include "storage_test_util.h"

namespace database::storage {
namespace {

using test::Append;
using test::EncryptedOptions;
using test::ExpectDatabaseError;
using test::TMemoryDatabase;
using test::TRecordBuffer;

std::vector<std::int32_t> Numbers(const TRecordList& list) {
  std::vector<std::int32_t> numbers;
  for (const RecordRef& ref : list) {
    numbers.push_back(ref.RecordNo);
  }
  return numbers;
}

TEST(TIndexChain, WalkFollowsTheChainAndEndsEveryDamagedOneWithoutRepeatingARecord) {
  struct TCase {
    const char* what;
    std::int32_t head;
    std::vector<std::int32_t> next;  // next_record_no of node k
    std::vector<bool> deleted;
    std::vector<std::int32_t> expected;
  };
  const std::vector<TCase> cases = {
      {"in key order", 2, {1, kChainEnd, 0}, {false, false, false}, {2, 0, 1}},
      {"empty", kChainEnd, {kChainEnd}, {false}, {}},
      {"a deleted record is passed over", 0, {1, 2, kChainEnd}, {false, true, false}, {0, 2}},
      {"loops back", 0, {1, 2, 0}, {false, false, false}, {0, 1, 2}},
      {"loops onto itself", 1, {kChainEnd, 1}, {false, false}, {1}},
      {"names a record past the table", 0, {7, kChainEnd}, {false, false}, {0}},
      {"names a negative record", 1, {kChainEnd, -5}, {false, false}, {1}},
      {"head outside the table", 9, {kChainEnd}, {false}, {}},
  };
  for (const TCase& c : cases) {
    std::vector<TIndexTabItem> nodes;
    std::vector<TRecordTabItem> record_tab;
    for (std::size_t k = 0; k < c.next.size(); ++k) {
      nodes.push_back(TIndexTabItem{static_cast<std::int32_t>(k), c.next[k]});
      record_tab.push_back(TRecordTabItem{static_cast<std::int32_t>(1000 + 10 * k),
                                          c.deleted[k] ? kRecordDeleted : kRecordLive});
    }
    const TRecordList list = TIndexChain::Walk(c.head, nodes, record_tab);
    EXPECT_EQ(Numbers(list), c.expected) << c.what;
    for (const RecordRef& ref : list) {
      EXPECT_EQ(ref.DataOffset, 1000 + 10 * ref.RecordNo) << c.what;
    }
  }
}

TEST(TIndexChain, RelinksNodesOnDiskAndRefusesANodeOutsideItsTab) {
  TMemoryDatabase db({}, {TNewTableDef{"T", {{"K", ftInteger, 0, 0}}, {{"ByK", {}, {0}}}}});
  TTableIO& io = db.Table("T");
  TRecordBuffer record(io);
  for (const int key : {10, 20, 30}) {
    Append(io, record.Int(0, key));
  }
  TIndexChain chain(db.FileIO(), "ByK");
  std::vector<TIndexTabItem> nodes;
  chain.Load(io.Header().indexes[0].index_tab_offset, 3, nodes);
  ASSERT_EQ(nodes.size(), 3u);
  EXPECT_EQ(nodes[0].next_record_no, 1);
  EXPECT_EQ(nodes[2].next_record_no, kChainEnd);

  // 0 -> 1 -> 2: take 1 out, then put it back behind 2.
  EXPECT_EQ(chain.Unlink(1, 0), 2);
  EXPECT_EQ(chain.ReadNode(0).next_record_no, 2);
  chain.LinkAfter(2, 1);
  EXPECT_EQ(chain.ReadNode(2).next_record_no, 1);
  EXPECT_EQ(chain.ReadNode(1).next_record_no, kChainEnd);
  // Unlinking the head writes nothing and hands back the new head.
  EXPECT_EQ(chain.Unlink(0, kChainEnd), 2);
  EXPECT_EQ(chain.ReadNode(0).next_record_no, 2);

  ExpectDatabaseError([&] { chain.ReadNode(1024); },
                      "Database file is damaged: record 1024 outside the index tab of 'ByK'");
  ExpectDatabaseError(
      [&] {
        chain.WriteNode(TIndexTabItem{-1, 0});
      },
      "Database file is damaged: record -1 outside the index tab of 'ByK'");
  // An index tab that would run past the end of the file is refused before it is read.
  TIndexChain beyond(db.FileIO(), "ByK");
  EXPECT_THROW(beyond.Load(io.Header().indexes[0].index_tab_offset, 5000, nodes), EDatabaseError);
}

TEST(TKeyCache, HoldsKeyFieldsOnlyPaddedToTheirWidthUntilForgotten) {
  TMemoryDatabase db({}, {TNewTableDef{"T",
                                       {{"Name", ftString, 8, 0},
                                        {"Note", ftString, 8, 0},
                                        {"Memo", ftMemo, 0, 0},
                                        {"K", ftInteger, 0, 0},
                                        {"Wide", ftString, 4000, 0}},
                                       {{"ByName", {}, {0}},
                                        {"ByMemo", {}, {3, 2}},
                                        {"ByWide", {}, {4}}}}});
  TTableIO& io = db.Table("T");
  TKeyCache cache;
  cache.SetUp(io.FieldDefs(), io.IndexDefs());
  EXPECT_TRUE(cache.Caches(0));
  EXPECT_FALSE(cache.Caches(1));  // in no index
  EXPECT_FALSE(cache.Caches(2));  // a BLOB key field is always read from the file
  EXPECT_TRUE(cache.Caches(3));
  EXPECT_FALSE(cache.Caches(4));  // wider than the cache keeps: its memory would be 4 KB a record
  EXPECT_FALSE(cache.Caches(-1));
  EXPECT_FALSE(cache.Caches(5));

  EXPECT_TRUE(cache.Find(5, 0, 3).empty());  // room made past the record total
  const std::vector<std::uint8_t> short_value = {'a', 'b'};
  const auto stored = cache.Store(5, 0, short_value);
  const std::vector<std::uint8_t> padded = {'a', 'b', 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(std::vector<std::uint8_t>(stored.begin(), stored.end()), padded);
  const auto found = cache.Find(5, 0, 3);
  EXPECT_EQ(std::vector<std::uint8_t>(found.begin(), found.end()), padded);
  EXPECT_TRUE(cache.Find(4, 0, 3).empty());  // its neighbour is still unknown

  const std::vector<std::uint8_t> long_value(20, 'x');
  EXPECT_EQ(cache.Store(5, 0, long_value).size(), padded.size());  // cut to the width

  std::vector<std::uint8_t> key(4, 0);
  StoreInteger(key, 42);
  ASSERT_TRUE(cache.Find(5, 3, 3).empty());
  cache.Store(5, 3, key);
  cache.Forget(5);
  EXPECT_TRUE(cache.Find(5, 0, 3).empty());
  EXPECT_TRUE(cache.Find(5, 3, 3).empty());

  // A record appended with a buffer shorter than the field is not remembered: its stored
  // bytes are not known from the buffer alone.
  std::vector<std::uint8_t> name(9, 0);
  std::vector<std::uint8_t> short_name(3, 'z');
  TFieldBuffers whole;
  whole.Add(name.data(), ftString, 9);
  whole.AddInactive();
  whole.AddInactive();
  whole.Add(key.data(), ftInteger, 4);
  name[0] = 'q';
  cache.RememberAppended(whole, 7);
  EXPECT_EQ(cache.Find(7, 0, 8).front(), 'q');
  EXPECT_EQ(LoadInteger(cache.Find(7, 3, 8)), 42);
  TFieldBuffers partial;
  partial.Add(short_name.data(), ftString, 3);
  cache.RememberAppended(partial, 8);
  EXPECT_TRUE(cache.Find(8, 0, 9).empty());
}

// Bytes that no compression shrinks.
std::vector<std::uint8_t> Noise(std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  std::uint32_t state = 12345;
  for (std::uint8_t& byte : bytes) {
    state = state * 1103515245u + 12345u;
    byte = static_cast<std::uint8_t>(state >> 24);
  }
  return bytes;
}

TEST(TBlobAreaWriter, WritesInPlaceWhileTheValueFitsAndElsewhereOtherwiseInEveryCoding) {
  for (const TFieldCoding coding : {TFieldCoding{false, false}, TFieldCoding{true, false},
                                    TFieldCoding{false, true}, TFieldCoding{true, true}}) {
    SCOPED_TRACE(std::string("compressed ") + (coding.compressed ? "yes" : "no") + ", encrypted " +
                 (coding.encrypted ? "yes" : "no"));
    TMemoryDatabase db(EncryptedOptions("secret"));
    TDBFileIO& io = db.FileIO();
    TBlobAreaWriter writer(io);
    std::array<std::uint8_t, kBlobHeaderSize> header_field{};
    std::int64_t header_at = 0;
    const auto read_back = [&] {
      io.WriteAt(header_at, header_field);
      crypto::TMemoryStream value;
      ReadFieldData(io, value, header_at, kBlobHeaderSize, TFieldForm::BlobArea, coding);
      return std::vector<std::uint8_t>(value.Bytes().begin(), value.Bytes().end());
    };

    const std::vector<std::uint8_t> first(100, 'a');
    TOptimBlobStream value;
    value.Assign(first);
    TNewBlobAreas areas;
    areas.position = io.FileSize();
    const std::int64_t first_area = areas.position;
    writer.AddNew(coding, value, header_field, areas);
    const TBlobHeader added = DecodeBlobHeader(header_field);
    EXPECT_EQ(added.blob_offset, first_area);
    EXPECT_GT(added.area_size, added.blob_size);
    EXPECT_EQ(added.area_size % kBlobGranule, 0);
    EXPECT_EQ(areas.position, first_area + added.area_size);
    EXPECT_EQ(areas.bytes.size(), static_cast<std::size_t>(added.area_size));
    io.WriteAt(first_area, areas.bytes);
    // The header's slot follows the area, as a later record's image would.
    header_at = io.FileSize();
    EXPECT_EQ(read_back(), first);

    const std::vector<std::uint8_t> smaller(10, 'b');
    value.Assign(smaller);
    writer.Rewrite(coding, value, header_field);
    EXPECT_EQ(DecodeBlobHeader(header_field).blob_offset, first_area);
    EXPECT_EQ(read_back(), smaller);

    // Outgrowing an area with bytes after it: a new area at the end of the file...
    const std::int64_t end = io.FileSize();
    const std::vector<std::uint8_t> larger = Noise(600);
    value.Assign(larger);
    writer.Rewrite(coding, value, header_field);
    EXPECT_EQ(DecodeBlobHeader(header_field).blob_offset, end);
    EXPECT_EQ(read_back(), larger);
    // ...which, the last thing in the file, then grows where it is.
    const std::vector<std::uint8_t> largest = Noise(900);
    value.Assign(largest);
    writer.Rewrite(coding, value, header_field);
    EXPECT_EQ(DecodeBlobHeader(header_field).blob_offset, end);
    EXPECT_EQ(read_back(), largest);

    // A header naming the fixed blocks is not trusted with a rewrite in place.
    TBlobHeader damaged = DecodeBlobHeader(header_field);
    damaged.blob_offset = 16;
    EncodeBlobHeader(damaged, header_field);
    const std::vector<std::uint8_t> fixed_before(db.Bytes().begin(), db.Bytes().begin() + 1024);
    value.Assign(smaller);
    writer.Rewrite(coding, value, header_field);
    EXPECT_GE(DecodeBlobHeader(header_field).blob_offset, end);
    EXPECT_EQ(std::vector<std::uint8_t>(db.Bytes().begin(), db.Bytes().begin() + 1024),
              fixed_before);
    EXPECT_EQ(read_back(), smaller);
  }
}

TEST(TBlobAreaWriter, RefusesAnAreaPastTheLargestOffset) {
  TMemoryDatabase db;
  TBlobAreaWriter writer(db.FileIO());
  std::array<std::uint8_t, kBlobHeaderSize> header_field{};
  TOptimBlobStream value;
  value.Assign(std::vector<std::uint8_t>(100, 'x'));
  TNewBlobAreas areas;
  areas.position = kMaxDatabaseSize - 64;
  ExpectDatabaseError([&] { writer.AddNew(TFieldCoding{}, value, header_field, areas); },
                      "Database file cannot grow beyond 2 GiB");
  EXPECT_TRUE(areas.bytes.empty());
  EXPECT_EQ(areas.position, kMaxDatabaseSize - 64);
}

}  // namespace
}  // namespace database::storage
