#pragma once
// One record image against a cursor's field buffers: where each field lies in the image, and
// the moving of values between the two, deciphering on the way in and enciphering on the way
// out through the file reader's gateway. A BLOB field's value is not in the image: reading
// tells its stream where the value lies, writing hands the stream and the field's header bytes
// to the caller. The table reader owns one, set up from its field definitions at load.
//
// Thread rules: one thread at a time (its table reader's); the gateway calls it makes are
// serialised by the file reader.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "database/storage/field_buffers.h"
#include "database/storage/field_coding.h"
#include "database/storage/stored_defs.h"

namespace database::storage {

class TDBFileIO;

// What an encode does besides copying the values of the active fields.
struct TImageEncoding {
  // Zero the bytes after the text in the buffers of text fields before they are stored (an
  // append stores them so, and the cursor sees it).
  bool zero_text_tails = false;
  // Fields whose stored bytes stay as they are although their items are active.
  std::vector<int> keep_fields;
};

// Invariants after SetUp: FieldOffsets() has one entry per field, fields packed in order with
// no gaps, and Size() is the image's size. Points at the file reader and the definitions, which
// must outlive it.
class TRecordImage final {
 public:
  // Writes the BLOB value `value` of field `field_no` and puts its BLOB header into `header`
  // (the field's 20 bytes in the image, holding the old header on a modify).
  using TBlobWrite =
      std::function<void(int field_no, TOptimBlobStream& value, std::span<std::uint8_t> header)>;

  TRecordImage(TDBFileIO& file_io, const TStoredFieldDefs& field_defs)
      : file_io_(file_io), field_defs_(field_defs) {}

  // Computes the layout from the definitions. Raises "General error" for a field type without
  // a storage width.
  void SetUp();
  void Clear();

  std::int32_t Size() const { return record_size_; }
  const std::vector<std::int32_t>& FieldOffsets() const { return field_offsets_; }
  // The field's bytes in `image`; raises "Database file is damaged" outside it.
  std::span<std::uint8_t> FieldIn(std::span<std::uint8_t> image, int field_no) const;

  // The database's encryption flag and a processing mode of 0.
  bool IsEncryptedField(int field_no) const;
  // The database's compression flag, a BLOB type and a processing mode of 0.
  bool IsCompressedField(int field_no) const;
  TFieldCoding FieldCoding(int field_no) const {
    return TFieldCoding{IsCompressedField(field_no), IsEncryptedField(field_no)};
  }

  // `image`, the stored image found at `image_offset`, into the active items of `buffers`;
  // BLOB items only learn where their value lies. Inactive items are left untouched.
  void Decode(std::span<const std::uint8_t> image, std::int32_t image_offset,
              TFieldBuffers& buffers) const;
  // The active items of `buffers` into `image`; fields of inactive items keep their bytes.
  void Encode(TFieldBuffers& buffers, std::span<std::uint8_t> image, const TImageEncoding& encoding,
              const TBlobWrite& write_blob) const;

 private:
  struct TField {
    std::uint8_t type = 0;
    std::int32_t offset = 0;  // in the image
    std::int32_t width = 0;   // bytes in the image (a BLOB header's for a BLOB type)
    bool blob = false;
    bool text = false;
    TFieldCoding coding;
  };
  // Calls visit(field_no, item, field) for every active item that names a field, in field
  // order: the one walk of reading and writing alike.
  template <class TVisit>
  void ForEachActiveField(TFieldBuffers& buffers, TVisit&& visit) const;
  // Bytes moved between the item and the image: the item's size, at most the field's width.
  static std::size_t ValueLength(const TFieldBufferItem& item, const TField& field);

  TDBFileIO& file_io_;                       // not owned; outlives the image
  const TStoredFieldDefs& field_defs_;       // not owned; the table reader's
  std::vector<TField> fields_;               // by field number, after SetUp
  std::vector<std::int32_t> field_offsets_;  // entry i: byte position of field i in the image
  std::int32_t record_size_ = 0;             // bytes of a record image
};

}  // namespace database::storage
