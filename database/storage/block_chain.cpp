/*
 * Walks a chain of blocks, reading each into one reused buffer, handing it to the caller's visitor
 * and then following the link it holds to the next block. A block is refused before it is read
 * when it starts below the rule's lowest offset or runs past the file's end, or, under the loop
 * rule, when its offset was seen before.
 */
#include "database/storage/block_chain.h"

#include <algorithm>
#include <set>
#include <vector>

#include "database/storage/db_file_io.h"
#include "database/storage/record_tab_format.h"

namespace database::storage {

TBlockChainEnd WalkBlockChain(
    TDBFileIO& file_io, std::int64_t first, std::size_t item_count, std::size_t item_size,
    TBlockChainRule rule,
    const std::function<void(std::size_t block_no, std::int64_t position,
                             std::span<const std::uint8_t> block)>& visit) {
  const std::int64_t file_size = file_io.FileSize();
  std::vector<std::uint8_t> block(kBlockLinkSize + kItemsPerBlock * item_size);
  std::set<std::int64_t> visited;
  std::int64_t position = first;
  std::size_t block_no = 0;
  // Every block but the last holds kItemsPerBlock items; the last holds only what remains, so its
  // read is shorter.
  for (std::size_t done = 0; done < item_count; done += kItemsPerBlock, ++block_no) {
    const std::size_t count = std::min(kItemsPerBlock, item_count - done);
    const std::size_t size = kBlockLinkSize + count * item_size;
    if (position < rule.lowest_offset || position + static_cast<std::int64_t>(size) > file_size) {
      return {TBlockChainFault::Outside, block_no, position};
    }
    if (rule.refuse_loops && !visited.insert(position).second) {
      return {TBlockChainFault::Loop, block_no, position};
    }
    const std::span<std::uint8_t> data(block.data(), size);
    file_io.ReadAt(position, data);
    visit(block_no, position, data);
    // The link is decoded after the visit, so a walk that ends normally returns the last block's
    // link as its position.
    position = DecodeBlockLink(data);
  }
  return {TBlockChainFault::None, block_no, position};
}

}  // namespace database::storage
