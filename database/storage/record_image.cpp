/*
 * Maps a record image's bytes onto a cursor's field buffers. SetUp reads the field definitions
 * once and caches each field's offset, width, kind and coding. Decode and Encode then walk the
 * active buffer items through one shared visitor and move each value with memcpy or the file
 * reader's codec. BLOB values are never copied here. Decoding points the item's stream at the
 * field's header inside the stored record, and encoding passes the stream and the header bytes to
 * the caller's writer. Before SetUp the cached fields are empty, so both walks do nothing.
 */
#include "database/storage/record_image.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "database/storage/db_file_io.h"
#include "database/storage/field_types.h"
#include "database/storage/optim_blob_stream.h"
#include "database/storage/record_format.h"

namespace database::storage {

void TRecordImage::SetUp() {
  std::vector<std::uint8_t> types;
  std::vector<std::int32_t> sizes;
  for (const TStoredFieldDef& def : field_defs_) {
    types.push_back(def.FieldType());
    sizes.push_back(def.Size());
  }
  TRecordLayout layout = ComputeLayout(types, sizes);
  fields_.clear();
  for (std::size_t i = 0; i < types.size(); ++i) {
    TField field;
    field.type = types[i];
    field.offset = layout.field_offsets[i];
    field.width = FieldImageWidth(types[i], sizes[i]);
    field.blob = IsBlobType(types[i]);
    field.text = IsTextType(types[i]);
    // Coding is fixed per field at set-up, so a later change of the database's flags takes effect
    // only after the next SetUp.
    field.coding = FieldCoding(static_cast<int>(i));
    fields_.push_back(field);
  }
  field_offsets_ = std::move(layout.field_offsets);
  record_size_ = layout.record_size;
}

void TRecordImage::Clear() {
  fields_.clear();
  field_offsets_.clear();
  record_size_ = 0;
}

std::span<std::uint8_t> TRecordImage::FieldIn(std::span<std::uint8_t> image, int field_no) const {
  // at() throws std::out_of_range for a field number outside the set-up fields, including a
  // negative one, which turns into a huge index.
  const TField& field = fields_.at(static_cast<std::size_t>(field_no));
  return FieldBytes(image, field.offset, field.width);
}

bool TRecordImage::IsEncryptedField(int field_no) const {
  // Only a field with processing mode 0 follows the database flag; any other mode is copied plain
  // by Decode and Encode.
  return file_io_.Encrypted() &&
         field_defs_.Item(static_cast<std::size_t>(field_no)).ProcessMode() == 0;
}

bool TRecordImage::IsCompressedField(int field_no) const {
  const TStoredFieldDef& def = field_defs_.Item(static_cast<std::size_t>(field_no));
  return file_io_.Compressed() && IsBlobType(def.FieldType()) && def.ProcessMode() == 0;
}

template <class TVisit>
void TRecordImage::ForEachActiveField(TFieldBuffers& buffers, TVisit&& visit) const {
  // Taking the smaller count lets buffers and definitions differ in length; extra items or extra
  // fields are skipped.
  const std::size_t count = std::min(buffers.Count(), fields_.size());
  for (std::size_t i = 0; i < count; ++i) {
    TFieldBufferItem& item = buffers[i];
    if (item.Active) {
      visit(static_cast<int>(i), item, fields_[i]);
    }
  }
}

std::size_t TRecordImage::ValueLength(const TFieldBufferItem& item, const TField& field) {
  // An item without a buffer moves nothing. A negative size counts as 0, and a size above the
  // field width is cut to that width; for example, a 30-byte item on a 20-byte field moves 20
  // bytes.
  if (item.Buffer == nullptr) {
    return 0;
  }
  return std::min<std::size_t>(static_cast<std::size_t>(std::max(item.FieldSize, 0)),
                               static_cast<std::size_t>(field.width));
}

void TRecordImage::Decode(std::span<const std::uint8_t> image, std::int32_t image_offset,
                          TFieldBuffers& buffers) const {
  assert(image.size() >= static_cast<std::size_t>(record_size_));
  ForEachActiveField(buffers, [&](int, TFieldBufferItem& item, const TField& field) {
    if (field.blob) {
      if (item.Blob != nullptr) {
        // The header's absolute position is the record's file offset plus the field offset; for
        // example, a record at 4096 with the field at 12 gives 4108.
        item.Blob->SetSource(&file_io_, image_offset + field.offset, field.coding);
      }
      return;
    }
    const std::size_t length = ValueLength(item, field);
    if (length == 0) {
      return;
    }
    const std::uint8_t* stored = image.data() + field.offset;
    if (field.coding.encrypted) {
      file_io_.Codec().DecodeBuffer(stored, item.Buffer, true, length);
    } else {
      std::memcpy(item.Buffer, stored, length);  // plain bytes need no gateway
    }
  });
}

void TRecordImage::Encode(TFieldBuffers& buffers, std::span<std::uint8_t> image,
                          const TImageEncoding& encoding, const TBlobWrite& write_blob) const {
  assert(image.size() >= static_cast<std::size_t>(record_size_));
  ForEachActiveField(buffers, [&](int field_no, TFieldBufferItem& item, const TField& field) {
    if (field.blob) {
      if (item.Blob != nullptr) {
        write_blob(field_no, *item.Blob,
                   image.subspan(static_cast<std::size_t>(field.offset),
                                 static_cast<std::size_t>(field.width)));
      }
      return;
    }
    // Kept fields are skipped before the tail zeroing, so their buffers are left unchanged as
    // well.
    if (std::find(encoding.keep_fields.begin(), encoding.keep_fields.end(), field_no) !=
        encoding.keep_fields.end()) {
      return;
    }
    if (encoding.zero_text_tails && field.text && item.Buffer != nullptr && item.FieldSize > 0) {
      const std::size_t size = static_cast<std::size_t>(item.FieldSize);
      // The scan stops one byte short of the buffer, so the last byte is always zeroed; for
      // example, size 10 holding "abc" zeroes bytes 3 to 9.
      const std::size_t length = strnlen(reinterpret_cast<const char*>(item.Buffer), size - 1);
      std::fill(item.Buffer + length, item.Buffer + size, std::uint8_t{0});
    }
    const std::size_t length = ValueLength(item, field);
    if (length == 0) {
      return;
    }
    std::uint8_t* const target = image.data() + field.offset;
    if (field.coding.encrypted) {
      file_io_.Codec().EncodeBuffer(item.Buffer, target, true, length);
    } else {
      std::memcpy(target, item.Buffer, length);
    }
  });
}

}  // namespace database::storage
