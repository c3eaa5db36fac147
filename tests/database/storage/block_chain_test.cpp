// The one walk along a chain of blocks, under the readers' and the checker's rules.

#include "database/storage/block_chain.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "database/storage/file_header_format.h"
#include "database/storage/record_tab_format.h"
#include "platform/byte_order.h"
#include "storage_test_util.h"

namespace database::storage {
namespace {

using test::TMemoryDatabase;

// A block planted in the test file: its link goes at offset at, and its items follow the link.
struct TBlock {
  std::int64_t at;
  std::int32_t link;
};

TEST(BlockChain, WalksInChainOrderAndStopsWhereItsRuleSays) {
  constexpr TBlockChainRule kRecordTab{};
  constexpr TBlockChainRule kIndexTab{.lowest_offset = 1};
  // Refuses blocks below kFirstFreeOffset and chains that come back to a block already read; the
  // record-tab rule reads both.
  constexpr TBlockChainRule kChecker{.lowest_offset = kFirstFreeOffset, .refuse_loops = true};
  // One walk and what it must report: the expected block offsets in order, the fault, and the
  // offset it stopped at when there is a fault.
  struct TCase {
    const char* what;
    std::vector<TBlock> blocks;  // each filled with its number in the list, items of one byte
    std::int64_t first;
    std::size_t items;
    TBlockChainRule rule;
    std::vector<std::int64_t> visited;
    TBlockChainFault fault;
    std::int64_t stopped_at;
  };
  // Blocks of one-byte items: 1,028 bytes when full. The file ends at 12,000.
  const std::vector<TCase> cases = {
      {"three blocks, the last one short",
       {{4000, 6000}, {6000, 8000}, {8000, 0}},
       4000,
       2500,
       kRecordTab,
       {4000, 6000, 8000},
       TBlockChainFault::None,
       0},
      {"no items: no block read", {}, 0, 0, kChecker, {}, TBlockChainFault::None, 0},
      {"a block reaching past the end of the file",
       {{4000, 11500}},
       4000,
       2048,
       kRecordTab,
       {4000},
       TBlockChainFault::Outside,
       11500},
      {"the last block ends exactly at the end of the file",
       {{4000, 10972}},
       4000,
       2048,
       kChecker,
       {4000, 10972},
       TBlockChainFault::None,
       0},
      {"a loop, read as repeated items by the readers",
       {{4000, 6000}, {6000, 4000}},
       4000,
       3000,
       kRecordTab,
       {4000, 6000, 4000},
       TBlockChainFault::None,
       0},
      {"a loop, named by the checker",
       {{4000, 6000}, {6000, 4000}},
       4000,
       3000,
       kChecker,
       {4000, 6000},
       TBlockChainFault::Loop,
       4000},
      {"a record tab among the fixed blocks is read",
       {{100, 0}},
       100,
       10,
       kRecordTab,
       {100},
       TBlockChainFault::None,
       0},
      {"and refused by the checker",
       {{100, 0}},
       100,
       10,
       kChecker,
       {},
       TBlockChainFault::Outside,
       100},
      {"offset 0 is no index tab", {}, 0, 10, kIndexTab, {}, TBlockChainFault::Outside, 0},
      {"a negative link",
       {{4000, -5}},
       4000,
       2000,
       kRecordTab,
       {4000},
       TBlockChainFault::Outside,
       -5},
  };
  // Each case gets a fresh zeroed 12,000-byte database, so no block from an earlier case stays in
  // the file.
  for (const TCase& c : cases) {
    TMemoryDatabase db;
    db.Bytes().resize(12000, 0);
    for (std::size_t b = 0; b < c.blocks.size(); ++b) {
      const std::size_t at = static_cast<std::size_t>(c.blocks[b].at);
      // The link is stored as a little-endian 32-bit value, so -5 lands as its two's-complement
      // bit pattern and must read back negative.
      platform::StoreLE32(db.Bytes(), at, static_cast<std::uint32_t>(c.blocks[b].link));
      // Items are filled with b + 1 rather than b, so the first block's bytes differ from the
      // zeroed file around it.
      std::fill_n(db.Bytes().begin() + static_cast<long>(at + kBlockLinkSize), kItemsPerBlock,
                  static_cast<std::uint8_t>(b + 1));
    }
    std::vector<std::int64_t> visited;
    std::size_t items_seen = 0;
    // Item size 1 makes the block size in bytes equal to the link size plus the item count: 2,048
    // items starting with a block at 10,972 give a second block that ends exactly at 12,000.
    const TBlockChainEnd end = WalkBlockChain(
        db.FileIO(), c.first, c.items, 1, c.rule,
        [&](std::size_t block_no, std::int64_t position, std::span<const std::uint8_t> block) {
          EXPECT_EQ(block_no, visited.size()) << c.what;
          visited.push_back(position);
          // The span handed over includes the link, so the item count is what remains after it.
          const std::size_t count = block.size() - kBlockLinkSize;
          // Every block carries a full load until the last: 2,500 items give 1,024, 1,024 and 452.
          EXPECT_EQ(count, std::min(kItemsPerBlock, c.items - items_seen)) << c.what;
          items_seen += count;
          // The items delivered are the block's own.
          for (std::size_t b = 0; b < c.blocks.size(); ++b) {
            if (c.blocks[b].at == position) {
              // The block's last byte identifies which planted block the walk actually read.
              EXPECT_EQ(block.back(), b + 1) << c.what;
            }
          }
        });
    EXPECT_EQ(visited, c.visited) << c.what;
    EXPECT_EQ(end.fault, c.fault) << c.what;
    if (c.fault != TBlockChainFault::None) {
      // The stop position is the offending offset itself, such as the link -5 or the repeated
      // 4000, and block_no counts the blocks already delivered.
      EXPECT_EQ(end.position, c.stopped_at) << c.what;
      EXPECT_EQ(end.block_no, visited.size()) << c.what;
    }
  }
}

}  // namespace
}  // namespace database::storage
