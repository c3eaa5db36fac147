/*
 * Picks the bytes that key comparison and key text read for one buffer item: a BLOB item's stream
 * content, which may load it from the file first, or else the item's own bytes.
 */
#include "database/storage/key_value.h"

#include "database/storage/optim_blob_stream.h"

namespace database::storage {

std::span<const std::uint8_t> KeyBufferValue(const TFieldBuffers& buffers, int field_no) {
  if (field_no < 0 || static_cast<std::size_t>(field_no) >= buffers.Count()) {
    return {};
  }
  const TFieldBufferItem& item = buffers[static_cast<std::size_t>(field_no)];
  if (item.Blob != nullptr) {
    return item.Blob->Bytes();
  }
  return item.Bytes();
}

}  // namespace database::storage
