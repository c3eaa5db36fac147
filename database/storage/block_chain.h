#pragma once
// The walk along a chain of blocks, the one way the record tab and the index tabs are followed
// through a file: each block holds a link to the next (kBlockLinkSize bytes) and up to
// kItemsPerBlock items, and a chain of n items has BlocksForItems(n) blocks. The table reader,
// the index chains and the checker walk with it, each under its own rule for where a block may
// lie.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

namespace database::storage {

class TDBFileIO;

// Where a block may start, and whether meeting a block twice ends the walk. The readers take
// any block inside the file (from offset 0 for the record tab, from offset 1 for an index tab,
// where 0 means "none") and read a loop as the items it repeats; the checker takes blocks only
// past the fixed blocks at the start of the file and names a loop.
struct TBlockChainRule {
  std::int64_t lowest_offset = 0;
  bool refuse_loops = false;
};

enum class TBlockChainFault { None, Outside, Loop };

// Where a walk ended: at the end of its items (None), or at block `block_no` (counted from
// 0), which lies at `position`.
struct TBlockChainEnd {
  TBlockChainFault fault = TBlockChainFault::None;
  std::size_t block_no = 0;
  std::int64_t position = 0;
};

// Visits the blocks of a chain of `item_count` items of `item_size` bytes starting at `first`,
// in chain order: each block's number, its offset and its bytes (the link, then the items it
// holds: kItemsPerBlock, fewer in the last). Stops before a block that does not lie wholly
// inside the file at or past rule.lowest_offset, or, under rule.refuse_loops, before a block
// already visited. Reads through `file_io` and raises what it raises.
TBlockChainEnd WalkBlockChain(
    TDBFileIO& file_io, std::int64_t first, std::size_t item_count, std::size_t item_size,
    TBlockChainRule rule,
    const std::function<void(std::size_t block_no, std::int64_t position,
                             std::span<const std::uint8_t> block)>& visit);

}  // namespace database::storage
