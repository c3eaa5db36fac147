// The lists of a table alone, on tables of keys held in memory: searches and their bounds,
// uniqueness, and the plans of inserts, moves and removals with their notifications.

#include "database/storage/index_lists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "database/storage/database_error.h"
#include "database/storage/field_types.h"
#include "database/storage/record_format.h"
#include "storage_test_util.h"

namespace database::storage {
namespace {

// Field 0: an Integer, field 1: a String(10). Keys by record number. With `cached`, it says
// what a table reader with its key cache in use says: the lists may keep copies of keys.
class TKeyTable final : public TStoredKeySource {
 public:
  bool CachesKeyField(int) const override { return cached; }
  bool cached = false;
  std::span<const std::uint8_t> StoredKeyField(std::int32_t record_no, int field_no,
                                               crypto::TMemoryStream&) override {
    ++reads;
    const std::vector<std::uint8_t>& value = values_.at({record_no, field_no});
    return value;
  }
  int reads = 0;  // stored key fields read so far
  void Set(std::int32_t record_no, std::int32_t number, const std::string& text) {
    std::vector<std::uint8_t> n(4);
    StoreInteger(n, number);
    values_[{record_no, 0}] = n;
    std::vector<std::uint8_t> t(11, 0);
    std::copy(text.begin(), text.end(), t.begin());
    values_[{record_no, 1}] = t;
  }

 private:
  std::map<std::pair<std::int32_t, int>, std::vector<std::uint8_t>> values_;
};

// A key in the cursor's buffers.
struct TKey {
  std::vector<std::uint8_t> number = std::vector<std::uint8_t>(4);
  std::vector<std::uint8_t> text = std::vector<std::uint8_t>(11);
  TKey(std::int32_t n, const std::string& t) {
    StoreInteger(number, n);
    std::copy(t.begin(), t.end(), text.begin());
  }
  TFieldBuffers Buffers() {
    TFieldBuffers buffers;
    buffers.Add(number.data(), ftInteger, 4);
    buffers.Add(text.data(), ftString, 11);
    return buffers;
  }
};

// Index 0 on the number (unique, or descending), index 1 on the text, ignoring case.
struct TFixture {
  TStoredFieldDefs fields;
  TStoredIndexDefs indexes;
  TKeyTable keys;
  TIndexLists lists{fields, indexes, keys};

  explicit TFixture(TIndexOptions number_options) {
    fields.Add(TStoredFieldDef("N", ftInteger, 0, 0));
    fields.Add(TStoredFieldDef("S", ftString, 10, 0));
    indexes.Add(TStoredIndexDef("ByN", number_options, {0}));
    indexes.Add(TStoredIndexDef("ByS", TIndexOptions{}.Include(tiCaseInsensitive), {1}));
  }
  // Records 0.. with these keys, each index list sorted here (texts are plain lower-case
  // letters, whose order needs no collation).
  void Load(const std::vector<std::pair<std::int32_t, std::string>>& rows, bool descending) {
    TRecordList physical;
    std::vector<RecordRef> refs;
    for (std::size_t k = 0; k < rows.size(); ++k) {
      const auto record_no = static_cast<std::int32_t>(k);
      keys.Set(record_no, rows[k].first, rows[k].second);
      refs.push_back(RecordRef{static_cast<std::int32_t>(1000 + k), record_no});
      physical.push_back(refs.back());
    }
    const auto row = [&](const RecordRef& ref) { return rows[static_cast<std::size_t>(ref.RecordNo)]; };
    std::vector<RecordRef> by_n = refs;
    std::stable_sort(by_n.begin(), by_n.end(), [&](const RecordRef& a, const RecordRef& b) {
      return descending ? row(a).first > row(b).first : row(a).first < row(b).first;
    });
    std::vector<RecordRef> by_s = refs;
    std::stable_sort(by_s.begin(), by_s.end(),
                     [&](const RecordRef& a, const RecordRef& b) { return row(a).second < row(b).second; });
    lists.Assign(physical, {TRecordList(by_n.begin(), by_n.end()), TRecordList(by_s.begin(), by_s.end())});
  }
  std::vector<std::int32_t> Order(TListId list) const {
    std::vector<std::int32_t> numbers;
    for (const RecordRef& ref : lists.List(list)) {
      numbers.push_back(ref.RecordNo);
    }
    return numbers;
  }
};

// Each case twice: keys read at every step, and keys cached (searches over copied chunk heads).
template <class TCase, std::size_t kCount>
std::vector<std::pair<TCase, bool>> CachedAndNot(const TCase (&cases)[kCount]) {
  std::vector<std::pair<TCase, bool>> out;
  for (const bool cached : {false, true}) {
    for (const TCase& c : cases) {
      out.push_back({c, cached});
    }
  }
  return out;
}

TEST(TIndexLists, SearchesOnATableOfKeys) {
  struct TCase {
    std::vector<std::int32_t> keys;
    bool descending;
    std::int32_t key;
    TKeyBound bound;
    int position;
    TSearchState state;
  };
  using S = TSearchState;
  const TCase cases[] = {
      {{}, false, 5, TKeyBound::Any, -1, S::EmptyList},
      // The plain search stops at the first midpoint with an equal key; the bounds go on.
      {{1, 2, 2, 2, 3}, false, 2, TKeyBound::Any, 2, S::Equal},
      {{1, 2, 2, 2, 3}, false, 2, TKeyBound::First, 1, S::Equal},
      {{1, 2, 2, 2, 3}, false, 2, TKeyBound::Last, 3, S::Equal},
      {{1, 2, 2, 2, 3}, false, 0, TKeyBound::Any, 0, S::Before},
      {{1, 2, 2, 2, 3}, false, 9, TKeyBound::First, 4, S::After},
      // Without an equal key the result is the last record probed.
      {{10, 20, 30}, false, 25, TKeyBound::Last, 2, S::Before},
      {{10, 20, 30}, false, 15, TKeyBound::Any, 0, S::After},
      {{30, 20, 10}, true, 25, TKeyBound::Any, 0, S::After},
      {{30, 20, 10}, true, 20, TKeyBound::First, 1, S::Equal},
  };
  for (const auto& [c, cached] : CachedAndNot(cases)) {
    SCOPED_TRACE(std::to_string(c.key) + (c.descending ? " descending" : "") +
                 (cached ? " cached" : ""));
    TFixture f(c.descending ? TIndexOptions{}.Include(tiDescending) : TIndexOptions{});
    f.keys.cached = cached;
    std::vector<std::pair<std::int32_t, std::string>> rows;
    for (const std::int32_t k : c.keys) {
      rows.push_back({k, "x"});
    }
    f.Load(rows, c.descending);
    TKey key(c.key, "");
    const TSearchResult found =
        f.lists.SearchIndex(key.Buffers(), f.lists.List(IndexList(0)), 0, {TKeyMatch::Whole, 0, c.bound});
    EXPECT_EQ(found.position, c.position);
    EXPECT_EQ(found.state, c.state);
  }
}

TEST(TIndexLists, PrefixSearchAndUniqueness) {
  for (const bool cached : {false, true}) {
  SCOPED_TRACE(cached ? "cached" : "read");
  TFixture f(TIndexOptions{}.Include(tiUnique));
  f.keys.cached = cached;
  f.Load({{30, "sousse"}, {10, "ariana"}, {20, "sfax"}}, false);
  TKey prefix(0, "s");
  const TRecordList& by_s = f.lists.List(IndexList(1));
  EXPECT_EQ(f.lists.SearchIndex(prefix.Buffers(), by_s, 1, {TKeyMatch::Prefix, 0, TKeyBound::First})
                .position,
            1);
  EXPECT_EQ(f.lists.SearchIndex(prefix.Buffers(), by_s, 1, {TKeyMatch::Prefix, 0, TKeyBound::Last})
                .position,
            2);
  EXPECT_FALSE(f.lists.SearchIndex(prefix.Buffers(), by_s, 1).Found());

  TKey taken(20, "Gabes");
  TFieldBuffers buffers = taken.Buffers();
  test::ExpectDatabaseError([&] { f.lists.CheckUniqueForAppend(buffers); },
                            "Invalid unique field value '20'");
  // Record 2, at physical position 2, keeps its own key; record 0 may not take it.
  EXPECT_NO_THROW(f.lists.CheckUniqueForModify(buffers, 2));
  test::ExpectDatabaseError([&] { f.lists.CheckUniqueForModify(buffers, 0); },
                            "Invalid unique field value '20'");
  TKey fresh(40, "Gabes");
  EXPECT_NO_THROW(f.lists.CheckUniqueForAppend(fresh.Buffers()));
  }
}

TEST(TIndexLists, PlansInsertsMovesAndRemovals) {
  TFixture f(TIndexOptions{});
  f.Load({{30, "c"}, {10, "a"}, {20, "b"}}, false);
  ASSERT_EQ(f.Order(IndexList(0)), (std::vector<std::int32_t>{1, 2, 0}));

  // A new record 3 with key 15: after record 1 by number, first by text.
  f.keys.Set(3, 15, "0");
  TKey key(15, "0");
  const std::vector<TIndexLists::TInsert> inserts = f.lists.PlanInserts(key.Buffers());
  ASSERT_EQ(inserts.size(), 2u);
  EXPECT_EQ(inserts[0].position, 1);
  EXPECT_EQ(inserts[0].predecessor, 1);
  EXPECT_EQ(inserts[1].position, 0);
  EXPECT_EQ(inserts[1].predecessor, -1);
  std::vector<std::string> sent;
  f.lists.Insert(inserts, RecordRef{5000, 3},
                 [&](TListId list, int position, const RecordRef& ref) {
                   sent.push_back(std::to_string(list.Index()) + "@" + std::to_string(position) +
                                  ":" + std::to_string(ref.RecordNo));
                 });
  EXPECT_EQ(sent, (std::vector<std::string>{"-1@-1:3", "0@1:3", "1@0:3"}));
  EXPECT_EQ(f.Order(PhysicalList()), (std::vector<std::int32_t>{0, 1, 2, 3}));
  EXPECT_EQ(f.Order(IndexList(0)), (std::vector<std::int32_t>{1, 3, 2, 0}));
  EXPECT_EQ(f.lists.MapPosition(IndexList(0), 1, PhysicalList()), 3);
  EXPECT_EQ(f.lists.MapPosition(PhysicalList(), 3, IndexList(1)), 0);

  // Record 1 (physical 1) takes key 25: by number it moves from the head to after record 2;
  // by text ("a" stays) it keeps its place.
  f.keys.Set(1, 25, "a");
  TKey moved(25, "a");
  const std::vector<TIndexLists::TMove> moves = f.lists.PlanMoves(moved.Buffers(), 1);
  EXPECT_EQ(f.Order(IndexList(0)), (std::vector<std::int32_t>{1, 3, 2, 0}));  // planning only
  ASSERT_TRUE(moves[0].Moves());
  EXPECT_EQ(moves[0].old_position, 0);
  EXPECT_EQ(moves[0].new_position, 3);
  EXPECT_EQ(moves[0].insert_at, 2);
  EXPECT_EQ(moves[0].old_predecessor, -1);
  EXPECT_EQ(moves[0].new_predecessor, 2);
  EXPECT_FALSE(moves[1].Moves());
  std::vector<std::string> moved_sent;
  f.lists.Move(moves, [&](TListId list, int from, int to) {
    moved_sent.push_back(std::to_string(list.Index()) + ":" + std::to_string(from) + ">" +
                         std::to_string(to));
  });
  EXPECT_EQ(moved_sent, (std::vector<std::string>{"0:0>3"}));
  EXPECT_EQ(f.Order(IndexList(0)), (std::vector<std::int32_t>{3, 2, 1, 0}));

  f.lists.Remove(2);  // record 2
  EXPECT_EQ(f.Order(PhysicalList()), (std::vector<std::int32_t>{0, 1, 3}));
  EXPECT_EQ(f.Order(IndexList(0)), (std::vector<std::int32_t>{3, 1, 0}));
  EXPECT_EQ(f.Order(IndexList(1)), (std::vector<std::int32_t>{3, 1, 0}));
  EXPECT_EQ(f.lists.PhysicalPositionOfRecord(2), -1);
  test::ExpectDatabaseError([&] { (void)f.lists.List(IndexList(2)); }, "General error");
}

TEST(TIndexLists, AModifiedRecordKeepsItsPlaceOnlyWhereNoOtherPlaceIsOpen) {
  // By text (ignoring case): a, b, b, b, c. A record whose new key lies strictly between its
  // neighbours' keeps its place; within a run of equal keys the record goes where the search
  // stops, as for any new key (which decides the order of the chain's equal keys).
  struct TCase {
    std::int32_t record_no;
    const char* text;
    int old_position;
    int new_position;
  };
  const TCase cases[] = {
      {4, "C", 4, 4},   // equal to its own key, after every other: stays
      {2, "b", 2, 2},   // in the run: the search stops on record 1 and puts it back after it
      {1, "b", 1, 3},   // in the run: it goes after record 2, where the search stops
      {0, "a", 0, 0},   // the head keeps its place
      {0, "bb", 0, 4},  // past the run
      {3, "aa", 3, 1},  // between a and the run
  };
  for (const auto& [c, cached] : CachedAndNot(cases)) {
    SCOPED_TRACE(std::string(c.text) + (cached ? " cached" : " read"));
    TFixture f(TIndexOptions{});
    f.keys.cached = cached;
    f.Load({{1, "a"}, {2, "b"}, {3, "b"}, {4, "b"}, {5, "c"}}, false);
    TKey key(c.record_no + 1, c.text);
    const std::vector<TIndexLists::TMove> plan = f.lists.PlanMoves(key.Buffers(), c.record_no);
    EXPECT_FALSE(plan[0].Moves());
    EXPECT_EQ(plan[1].old_position, c.old_position);
    EXPECT_EQ(plan[1].new_position, c.new_position);
    f.lists.Move(plan, {});
    // The move counts the new position in the list that still holds the record.
    const int final_position = c.new_position > c.old_position ? c.new_position - 1 : c.new_position;
    const std::vector<std::int32_t> after = f.Order(IndexList(1));
    EXPECT_EQ(after[static_cast<std::size_t>(final_position)], c.record_no);
    EXPECT_EQ(plan[1].new_predecessor,
              final_position == 0 ? -1 : after[static_cast<std::size_t>(final_position) - 1]);
  }
}

TEST(TIndexLists, MapsARecordToItsIndexPositionByItsKey) {
  // 3000 records: unique numbers in scrambled order, texts in runs of equal keys (letter case
  // apart, in a case-insensitive index), so that the walk of an equal run is needed.
  TFixture f(TIndexOptions{}.Include(tiUnique));
  std::vector<std::pair<std::int32_t, std::string>> rows;
  for (std::int32_t k = 0; k < 3000; ++k) {
    rows.push_back({(k * 7919) % 3001, std::string(1, static_cast<char>('a' + k % 5))});
  }
  f.Load(rows, false);
  const auto expected = [&](int index, std::int32_t record_no) {
    const std::vector<std::int32_t> order = f.Order(IndexList(index));
    return static_cast<int>(std::find(order.begin(), order.end(), record_no) - order.begin());
  };
  for (const int physical : {0, 1, 1234, 2999}) {
    SCOPED_TRACE(physical);
    f.keys.reads = 0;
    EXPECT_EQ(f.lists.MapPosition(PhysicalList(), physical, IndexList(0)), expected(0, physical));
    // One stored key, then about log2(3000) probes: no scan.
    EXPECT_LE(f.keys.reads, 16);
    EXPECT_EQ(f.lists.MapPosition(PhysicalList(), physical, IndexList(1)), expected(1, physical));
  }

  // A list out of key order by hand (as in a chain an older build wrote): the record the
  // search cannot reach is still found.
  TFixture damaged(TIndexOptions{});
  damaged.Load({{10, "a"}, {20, "b"}, {30, "c"}, {40, "d"}}, false);
  TRecordList by_n = damaged.lists.List(IndexList(0));
  by_n.erase(0);
  by_n.push_back(RecordRef{1000, 0});  // 20, 30, 40, 10
  damaged.lists.Assign(damaged.lists.List(PhysicalList()),
                       {by_n, damaged.lists.List(IndexList(1))});
  EXPECT_EQ(damaged.lists.MapPosition(PhysicalList(), 0, IndexList(0)), 3);
  EXPECT_EQ(damaged.lists.MapPosition(PhysicalList(), 2, IndexList(0)), 1);
}

// The binary search over positions on the keys of a list in its order: where every search of a
// sorted list must settle, since which of equal keys it stops at decides where a record goes.
TSearchResult ModelSearch(const std::vector<std::int32_t>& keys, std::int32_t key,
                          TKeyBound bound) {
  TSearchResult result;
  int lo = 0;
  int hi = static_cast<int>(keys.size()) - 1;
  while (lo <= hi) {
    const int mid = (lo + hi) / 2;
    const std::int32_t here = keys[static_cast<std::size_t>(mid)];
    if (here == key) {
      result = TSearchResult{mid, TSearchState::Equal};
      if (bound == TKeyBound::Any) {
        break;
      }
      if (bound == TKeyBound::First) {
        hi = mid - 1;
      } else {
        lo = mid + 1;
      }
      continue;
    }
    if (!result.Found()) {
      result = TSearchResult{mid, key > here ? TSearchState::After : TSearchState::Before};
    }
    if (key > here) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  return result;
}

TEST(TIndexLists, SearchesOverCopiedChunkHeadsSettleWhereTheBinarySearchDoes) {
  // Thousands of records over several chunks, numbers in short runs of equal keys and one run
  // longer than a chunk, with the keys cached: the searches go over copies of the chunk heads.
  // Records join (a chunk splitting again and again at the front), move and leave (chunks
  // emptied), and chunk heads take new keys in place; every search still settles where the
  // binary search over the list's keys does.
  TFixture f(TIndexOptions{});
  f.keys.cached = true;
  std::map<std::int32_t, std::int32_t> number;  // by record number
  std::vector<std::pair<std::int32_t, std::string>> rows;
  for (std::int32_t k = 0; k < 4000; ++k) {
    rows.push_back({k < 1500 ? 5000 : (k * 7919) % 4000 * 5, "x"});
    number[k] = rows.back().first;
  }
  f.Load(rows, false);
  const auto keys_in_order = [&] {
    std::vector<std::int32_t> keys;
    for (const RecordRef& ref : f.lists.List(IndexList(0))) {
      keys.push_back(number.at(ref.RecordNo));
    }
    return keys;
  };
  const auto expect_model = [&](const char* when) {
    SCOPED_TRACE(when);
    const std::vector<std::int32_t> keys = keys_in_order();
    ASSERT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    // Keys across the whole range, and beside each chunk head.
    std::vector<std::int32_t> probes;
    for (std::int32_t n = -1; n <= 20001; n += 11) {
      probes.push_back(n);
    }
    const TRecordList& list = f.lists.List(IndexList(0));
    for (std::size_t c = 0; c < list.ChunkCount(); ++c) {
      const std::int32_t head = number.at(list.ChunkHead(c));
      probes.insert(probes.end(), {head - 1, head, head + 1});
    }
    for (const std::int32_t n : probes) {
      TKey key(n, "");
      for (const TKeyBound bound : {TKeyBound::Any, TKeyBound::First, TKeyBound::Last}) {
        const TSearchResult got = f.lists.SearchIndex(key.Buffers(), f.lists.List(IndexList(0)),
                                                      0, {TKeyMatch::Whole, 0, bound});
        const TSearchResult want = ModelSearch(keys, n, bound);
        ASSERT_EQ(got.position, want.position) << n << " bound " << static_cast<int>(bound);
        ASSERT_EQ(got.state, want.state) << n << " bound " << static_cast<int>(bound);
      }
    }
  };
  const auto modify = [&](std::int32_t record_no, std::int32_t n) {
    // As the table reader does: plan on the stored key, store, move.
    TKey key(n, "x");
    const std::vector<TIndexLists::TMove> plan =
        f.lists.PlanMoves(key.Buffers(), f.lists.PhysicalPositionOfRecord(record_no));
    f.keys.Set(record_no, n, "x");
    number[record_no] = n;
    f.lists.Move(plan, {});
  };
  expect_model("loaded");

  std::mt19937 random(11);
  for (std::int32_t record_no = 4000; record_no < 6000; ++record_no) {
    const std::int32_t n = record_no % 4 == 0 ? 0 : static_cast<std::int32_t>(random() % 20001);
    f.keys.Set(record_no, n, "x");
    number[record_no] = n;
    TKey key(n, "x");
    f.lists.Insert(f.lists.PlanInserts(key.Buffers()), RecordRef{record_no * 10, record_no}, {});
  }
  expect_model("after inserts");
  for (int k = 0; k < 500; ++k) {
    modify(static_cast<std::int32_t>(random() % 6000), static_cast<std::int32_t>(random() % 20001));
  }
  expect_model("after moves");
  // Each chunk head below its successor and above its predecessor by more than one takes the
  // key one lower: it keeps its place and heads its chunk, whose copied head must follow it.
  const TRecordList& by_n = f.lists.List(IndexList(0));
  int in_place = 0;
  for (std::size_t c = 1; c < by_n.ChunkCount(); ++c) {
    const std::size_t p = by_n.ChunkStart(c);
    const std::int32_t head = by_n.ChunkHead(c);
    if (number.at(by_n[p - 1].RecordNo) < number.at(head) - 1) {
      modify(head, number.at(head) - 1);
      EXPECT_EQ(by_n.ChunkHead(c), head);
      ++in_place;
    }
  }
  EXPECT_GT(in_place, 2);
  expect_model("after heads changed in place");
  while (number.size() > 300) {
    auto it = number.begin();
    std::advance(it, static_cast<std::ptrdiff_t>(random() % number.size()));
    f.lists.Remove(f.lists.PhysicalPositionOfRecord(it->first));
    number.erase(it);
  }
  expect_model("after removals");
}

TEST(TIndexLists, KeyOrderSortsTheLiveRecordsByTheirStoredKeys) {
  // Whatever order the lists were loaded in (here: the physical one), the key order comes from
  // the stored keys; equal keys (the text index ignores case) keep ascending record numbers.
  TFixture f(TIndexOptions{}.Include(tiDescending));
  f.Load({{20, "b"}, {40, "B"}, {10, "a"}, {30, "b"}}, false);
  f.lists.Assign(f.lists.List(PhysicalList()),
                 {f.lists.List(PhysicalList()), f.lists.List(PhysicalList())});
  const auto numbers = [](const TRecordList& list) {
    std::vector<std::int32_t> out;
    for (const RecordRef& ref : list) {
      out.push_back(ref.RecordNo);
    }
    return out;
  };
  EXPECT_EQ(numbers(f.lists.KeyOrder(0)), (std::vector<std::int32_t>{1, 3, 0, 2}));
  EXPECT_EQ(numbers(f.lists.KeyOrder(1)), (std::vector<std::int32_t>{2, 0, 1, 3}));
}

}  // namespace
}  // namespace database::storage
