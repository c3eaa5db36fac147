#include "database/storage/field_data_reader.h"

#include <algorithm>

#include "database/storage/blob_format.h"

namespace database::storage {

void ReadFieldData(TDBFileIO& file_io, crypto::TMemoryStream& target, std::int64_t position,
                   std::int32_t width, TFieldForm form, TFieldCoding coding) {
  // The stored bytes go straight into a stream, and plain ones straight into the target: a
  // BLOB value read with every record is otherwise copied three times.
  const bool plain = coding.Plain();
  crypto::TMemoryStream stored;
  crypto::TMemoryStream& bytes = plain ? target : stored;
  {
    const auto held = file_io.HoldSection();
    bytes.Clear();
    bytes.SetSize(static_cast<std::size_t>(std::max(width, 0)));
    file_io.ReadAt(position, bytes.MutableBytes());
    if (form == TFieldForm::BlobArea) {
      const TBlobHeader header = DecodeBlobHeader(bytes.Bytes());
      // A header pointing (partly) outside the file delivers only the bytes the file holds.
      const std::int64_t available = file_io.FileSize() - header.blob_offset;
      const std::int64_t count =
          header.blob_offset < 0
              ? 0
              : std::clamp<std::int64_t>(header.blob_size, 0, std::max<std::int64_t>(available, 0));
      bytes.Clear();
      bytes.SetSize(static_cast<std::size_t>(count));
      bytes.SetSize(file_io.ReadAt(header.blob_offset, bytes.MutableBytes()));
    }
  }
  if (plain) {
    target.SetPosition(target.Size());  // where writing it would have left the position
    return;
  }
  file_io.Codec().DecodeStream(stored, target, coding);
}

}  // namespace database::storage
