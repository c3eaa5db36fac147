// The chunked record list against a plain vector doing the same inserts and erases, across
// chunk splits and emptied chunks, read by position, by walking and by record number.

#include "database/storage/record_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace database::storage {
namespace {

void ExpectSame(const TRecordList& list, const std::vector<RecordRef>& model) {
  ASSERT_EQ(list.size(), model.size());
  ASSERT_TRUE(std::equal(list.begin(), list.end(), model.begin(), model.end()));
  for (std::size_t p = 0; p < model.size(); p += 97) {
    EXPECT_EQ(list[p], model[p]);
    EXPECT_EQ(*(list.begin() + static_cast<std::ptrdiff_t>(p)), model[p]);
  }
  // Read chunk by chunk, the list is the same records, each chunk headed as it says.
  std::size_t position = 0;
  for (std::size_t c = 0; c < list.ChunkCount(); ++c) {
    const std::span<const RecordRef> chunk = list.Chunk(c);
    ASSERT_FALSE(chunk.empty());
    EXPECT_EQ(list.ChunkStart(c), position);
    EXPECT_EQ(list.ChunkOf(position), c);
    EXPECT_EQ(list.ChunkHead(c), chunk.front().RecordNo);
    ASSERT_TRUE(std::equal(chunk.begin(), chunk.end(),
                           model.begin() + static_cast<std::ptrdiff_t>(position)));
    position += chunk.size();
  }
  EXPECT_EQ(position, model.size());
}

TEST(TRecordList, FollowsAVectorAcrossChunkSplitsAndEmptiedChunks) {
  std::mt19937 random(7);
  TRecordList list;
  std::vector<RecordRef> model;
  for (std::int32_t k = 0; k < 5000; ++k) {
    // Mostly inserts at random places, a run at the front (one chunk splitting again and
    // again), and appends.
    const std::size_t at = k % 3 == 0   ? model.size()
                           : k < 1500 && k % 5 == 0 ? 0
                                                  : random() % (model.size() + 1);
    const RecordRef ref{1000 + k, k};
    list.insert(at, ref);
    model.insert(model.begin() + static_cast<std::ptrdiff_t>(at), ref);
  }
  ExpectSame(list, model);
  // Erasing most of the records empties whole chunks.
  while (model.size() > 300) {
    const std::size_t at = model.size() > 2000 ? random() % model.size() : 0;
    list.erase(at);
    model.erase(model.begin() + static_cast<std::ptrdiff_t>(at));
  }
  ExpectSame(list, model);
  const RecordRef& some = model[123];
  EXPECT_EQ(list.Find(some.RecordNo), 123);
  EXPECT_EQ(list.Find(-5), -1);
  EXPECT_EQ(TRecordList(model.begin(), model.end()), list);
}

TEST(TRecordList, FindsRecordNumbersOfAnAscendingList) {
  TRecordList physical;
  for (std::int32_t k = 0; k < 3000; k += 2) {
    physical.push_back(RecordRef{k * 10, k});
  }
  physical.erase(0);  // record 0 gone: the first chunk starts at record 2
  EXPECT_EQ(physical.FindAscending(2), 0);
  EXPECT_EQ(physical.FindAscending(2048), 1023);  // the first of the second chunk
  EXPECT_EQ(physical.FindAscending(2998), 1498);
  for (const std::int32_t absent : {-1, 0, 3, 2047, 3000}) {
    EXPECT_EQ(physical.FindAscending(absent), -1) << absent;
  }
  EXPECT_EQ(TRecordList{}.FindAscending(4), -1);
}

}  // namespace
}  // namespace database::storage
