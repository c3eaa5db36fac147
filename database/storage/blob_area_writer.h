#pragma once
// Writing BLOB values into their areas: a new area at the end of the file while a record is
// appended; in place, at the end, or grown in place while a record is modified; and the
// optional read-back check of each area written. The table reader holds one and gives it each
// field's coding and the field's slice of the record image (its 20-byte BLOB header).
//
// Thread rules: one thread at a time, inside a storage operation of its table reader (which holds
// the file reader's critical section).

#include <cstdint>
#include <span>
#include <vector>

#include "crypto/memory_stream.h"
#include "database/storage/field_coding.h"

namespace database::storage {

class TDBFileIO;
class TOptimBlobStream;

// An area written with a new record's other bytes, to be read back after that write.
struct TPendingBlobCheck {
  TFieldCoding coding;
  crypto::TMemoryStream plain;
  crypto::TMemoryStream encoded;
  std::int64_t position = 0;  // absolute offset of the area
};

// The BLOB areas of a record being appended, built before anything is written.
struct TNewBlobAreas {
  std::int64_t position = 0;              // absolute offset where the next area goes
  std::vector<std::uint8_t> bytes;        // the areas in field order, from the first one's offset
  std::vector<TPendingBlobCheck> checks;  // one per area when the read-back check is on
};

// Points at the file reader, which must outlive it.
class TBlobAreaWriter final {
 public:
  explicit TBlobAreaWriter(TDBFileIO& file_io) : file_io_(&file_io) {}

  // Encodes `value` into a new area at `areas.position` (moved past it), puts the BLOB header
  // into `header_field` and the area's bytes at the end of `areas.bytes`, which the caller
  // writes at once. Raises "Database is full" past the largest offset.
  void AddNew(const TFieldCoding& coding, TOptimBlobStream& value,
              std::span<std::uint8_t> header_field, TNewBlobAreas& areas);
  // The read-back check of an area written at `position`: rewrites it until its data decode
  // to `value`, at most a few times, then raises "BLOB data could not be verified".
  void CheckArea(const TFieldCoding& coding, const crypto::TMemoryStream& value,
                 crypto::TMemoryStream& encoded, std::int64_t position);
  // Writes `value` over the area that `header_field` names, or a new one when it does not fit
  // or the old one cannot be trusted, and updates `header_field`.
  void Rewrite(const TFieldCoding& coding, TOptimBlobStream& value,
               std::span<std::uint8_t> header_field);

 private:
  void WriteArea(const TFieldCoding& coding, const crypto::TMemoryStream& value,
                 crypto::TMemoryStream& encoded, std::int64_t position, std::int32_t area_size);

  TDBFileIO* file_io_;  // not owned
};

}  // namespace database::storage
