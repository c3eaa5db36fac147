#pragma once
// The field data reader: one field's stored bytes read from the file and decoded, whether
// they lie in the record image or, for a BLOB, in the area its header points to.

#include <cstdint>

#include "crypto/memory_stream.h"
#include "database/storage/db_file_io.h"
#include "database/storage/field_coding.h"

namespace database::storage {

// The decoded stored bytes of one field into `target`: `width` bytes at `position`, or, in
// the BLOB area form, the BLOB header there and the encoded bytes it points to (as many of
// them as the file holds). Reads under the file reader's critical section, so that no other
// thread's write falls between the header and the bytes; takes no file lock.
void ReadFieldData(TDBFileIO& file_io, crypto::TMemoryStream& target, std::int64_t position,
                   std::int32_t width, TFieldForm form, TFieldCoding coding);

}  // namespace database::storage
