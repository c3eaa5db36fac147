/*
 * Keeps, per key field, a flat byte array with one fixed-width slot per record number and a valid
 * flag per slot. SetUp picks which fields get slots and how wide they are, and starts from an
 * empty cache. Find grows a field's arrays and reports a slot only once it has been filled. Store
 * fills that slot and relies on Find having grown the arrays first, since it never grows them.
 * RememberAppended fills slots straight from an append's buffers, and Forget marks a record's
 * slots unknown again.
 */
#include "database/storage/key_cache.h"

#include <algorithm>

#include "database/storage/field_types.h"
#include "platform/secure_wipe.h"

namespace database::storage {

void TKeyCache::Clear() {
  for (TFieldCache& cache : fields_) {
    // The bytes are wiped before the vectors drop them, since they hold deciphered key values.
    platform::SecureWipe(std::span(cache.bytes));
  }
  fields_.clear();
}

void TKeyCache::SetUp(const TStoredFieldDefs& field_defs, const TStoredIndexDefs& index_defs) {
  Clear();
  // A field that no index uses keeps width 0 and so is not cached.
  fields_.resize(field_defs.Count());
  for (const TStoredIndexDef& index : index_defs) {
    for (const std::int32_t field_no : index.Fields()) {
      const TStoredFieldDef& def = field_defs[static_cast<std::size_t>(field_no)];
      if (IsBlobType(def.FieldType())) {
        continue;
      }
      const std::int32_t width = FieldStorageWidth(def.FieldType(), def.Size());
      if (width <= kMaxCachedWidth) {
        fields_[static_cast<std::size_t>(field_no)].width = width;
      }
    }
  }
}

std::span<const std::uint8_t> TKeyCache::Find(std::int32_t record_no, int field_no,
                                              std::int32_t record_total) {
  TFieldCache& cache = fields_[static_cast<std::size_t>(field_no)];
  const std::size_t record = static_cast<std::size_t>(record_no);
  const std::size_t width = static_cast<std::size_t>(cache.width);
  if (record >= cache.valid.size()) {
    // Grows to the whole record total at once rather than one record at a time: record 3 with a
    // total of 100 makes 100 flags and 100 × width bytes.
    const std::size_t size = std::max(record + 1, static_cast<std::size_t>(record_total));
    cache.valid.resize(size, false);
    cache.bytes.resize(size * width, 0);
  }
  if (!cache.valid[record]) {
    return {};
  }
  return {cache.bytes.data() + record * width, width};
}

std::span<const std::uint8_t> TKeyCache::Store(std::int32_t record_no, int field_no,
                                               std::span<const std::uint8_t> stored) {
  TFieldCache& cache = fields_[static_cast<std::size_t>(field_no)];
  const std::size_t record = static_cast<std::size_t>(record_no);
  const std::size_t width = static_cast<std::size_t>(cache.width);
  const std::span<std::uint8_t> slot(cache.bytes.data() + record * width, width);
  // Zeroing first pads a short value: with width 8 and 5 stored bytes, the last 3 bytes are zero.
  std::fill(slot.begin(), slot.end(), std::uint8_t{0});
  std::copy_n(stored.begin(), std::min(width, stored.size()), slot.begin());
  cache.valid[record] = true;
  return slot;
}

void TKeyCache::RememberAppended(const TFieldBuffers& buffers, std::int32_t record_no) {
  for (std::size_t field_no = 0; field_no < fields_.size() && field_no < buffers.Count();
       ++field_no) {
    TFieldCache& cache = fields_[field_no];
    const TFieldBufferItem& item = buffers[field_no];
    // The stored field decodes to the buffer's bytes only when the buffer covered the whole
    // width; a shorter one is read back from the file when first compared.
    if (cache.width == 0 || !item.Active || item.Buffer == nullptr ||
        item.FieldSize < cache.width) {
      continue;
    }
    const std::size_t record = static_cast<std::size_t>(record_no);
    const std::size_t width = static_cast<std::size_t>(cache.width);
    if (record >= cache.valid.size()) {
      cache.valid.resize(record + 1, false);
      cache.bytes.resize((record + 1) * width, 0);
    }
    std::copy_n(item.Buffer, width,
                cache.bytes.begin() + static_cast<std::ptrdiff_t>(record * width));
    cache.valid[record] = true;
  }
}

void TKeyCache::Forget(std::int32_t record_no) {
  for (TFieldCache& cache : fields_) {
    // A record past the flags was never cached, so there is nothing to forget.
    if (static_cast<std::size_t>(record_no) < cache.valid.size()) {
      cache.valid[static_cast<std::size_t>(record_no)] = false;
    }
  }
}

}  // namespace database::storage
