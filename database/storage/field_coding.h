#pragma once
// How a field's stored bytes are coded, said once for every layer that reads or writes them.

namespace database::storage {

// Compressed first (BLOB values only), then encrypted; neither: stored as they are.
struct TFieldCoding {
  bool compressed = false;
  bool encrypted = false;

  bool Plain() const { return !compressed && !encrypted; }
};

// Where a field's stored bytes lie: in the record image itself, or in the area that the BLOB
// header in the record image points to.
enum class TFieldForm { Inline, BlobArea };

}  // namespace database::storage
