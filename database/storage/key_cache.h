#pragma once
// The table reader's cache of stored key fields: the decoded bytes of each non-BLOB key field,
// by record number, so that a search compares against memory instead of reading the file for
// every step. It is used only while nobody else can change the file (an exclusive open or a
// memory database); a modify forgets the record's entries, so a cached key is always the
// stored one.
//
// Thread rules: one thread at a time (its table reader's); no lock of its own.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "database/storage/field_buffers.h"
#include "database/storage/stored_defs.h"

namespace database::storage {

class TKeyCache final {
 public:
  // The widest key field the cache keeps. It holds a field's width for every record, so a wide
  // text field (up to 65,535 characters) would make it take width times the record count, far
  // beyond any memory for a large table and tens of megabytes for a small damaged file that
  // claims such a field; a wider field is read from the file at each comparison instead.
  static constexpr std::int32_t kMaxCachedWidth = 256;

  TKeyCache() = default;
  ~TKeyCache() { Clear(); }
  TKeyCache(const TKeyCache&) = delete;
  TKeyCache& operator=(const TKeyCache&) = delete;

  // Forgets everything (the deciphered keys wiped); no field is cached until the next SetUp.
  void Clear();
  // Caches every non-BLOB field that some index of `index_defs` has among its keys, up to
  // kMaxCachedWidth bytes wide.
  void SetUp(const TStoredFieldDefs& field_defs, const TStoredIndexDefs& index_defs);

  bool Caches(int field_no) const {
    return field_no >= 0 && static_cast<std::size_t>(field_no) < fields_.size() &&
           fields_[static_cast<std::size_t>(field_no)].width > 0;
  }
  // The cached bytes of field `field_no` (cached) of record `record_no` (>= 0), or an empty
  // span when they are not known yet. Makes room for `record_total` records at least.
  std::span<const std::uint8_t> Find(std::int32_t record_no, int field_no,
                                     std::int32_t record_total);
  // Enters the stored bytes of field `field_no` (cached) of record `record_no` (>= 0, room made
  // by Find), zero-padded or cut to the field's width; returns the cached bytes.
  std::span<const std::uint8_t> Store(std::int32_t record_no, int field_no,
                                      std::span<const std::uint8_t> stored);
  // Enters the keys of a record just appended from `buffers`, which hold what was stored.
  void RememberAppended(const TFieldBuffers& buffers, std::int32_t record_no);
  // Forgets every field of record `record_no`.
  void Forget(std::int32_t record_no);

 private:
  struct TFieldCache {
    std::int32_t width = 0;           // bytes per record; 0: the field is not cached
    std::vector<std::uint8_t> bytes;  // width bytes per record number
    std::vector<bool> valid;          // by record number
  };
  std::vector<TFieldCache> fields_;  // by field number; empty when nothing is cached
};

}  // namespace database::storage
