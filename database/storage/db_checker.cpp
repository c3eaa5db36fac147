/*
 * Checks a database file table by table and collects one text finding per fault instead of
 * raising. Run guards the fixed blocks, then CheckTable goes through the header, the definitions,
 * the record tab, each index chain and, only when all of these passed, the contents read through a
 * TTableIO. The record tab step fills one live flag per record, and the chain step uses those
 * flags to find live records that a chain leaves out. A failing step reports false or returns, so
 * the table reader is opened only on a table whose stored structure passed. Findings pile up in
 * report_, which Run hands out by move, so one checker serves one run.
 */
#include "database/storage/db_checker.h"

#include <algorithm>
#include <array>
#include <optional>

#include "database/storage/blob_format.h"
#include "database/storage/block_chain.h"
#include "database/storage/database_error.h"
#include "database/storage/db_file_io.h"
#include "database/storage/field_types.h"
#include "database/storage/file_header_format.h"
#include "database/storage/index_chain_format.h"
#include "database/storage/key_text.h"
#include "database/storage/record_format.h"
#include "database/storage/record_tab_format.h"
#include "database/storage/table_header_format.h"
#include "database/storage/table_io.h"

namespace database::storage {
namespace {

// The stored key fields of one record as field buffers (other fields inactive), for comparing
// it with its neighbour and for naming its key.
class TStoredKey final {
 public:
  // `values_` is resized before the loop so that no later growth moves the streams whose bytes
  // `buffers_` points into. Key fields are matched by their zero-based position in the table. BLOB
  // key fields stay inactive, because their values are not kept in the record image.
  void Read(TTableIO& table, const TStoredIndexDef& index, std::int32_t record_no) {
    const std::size_t field_count = table.FieldDefs().Count();
    values_.resize(field_count);
    buffers_ = TFieldBuffers();
    for (std::size_t f = 0; f < field_count; ++f) {
      const TStoredFieldDef& def = table.FieldDefs()[f];
      const auto& key_fields = index.Fields();
      if (std::find(key_fields.begin(), key_fields.end(), static_cast<std::int32_t>(f)) !=
              key_fields.end() &&
          !IsBlobType(def.FieldType())) {
        values_[f].Clear();
        table.ReadFieldOfRecord(values_[f], record_no, static_cast<int>(f));
        buffers_.Add(values_[f].MutableBytes().data(), def.FieldType(),
                     static_cast<std::int32_t>(values_[f].Size()));
      } else {
        buffers_.AddInactive();
      }
    }
  }

  const TFieldBuffers& Buffers() const { return buffers_; }

 private:
  std::vector<crypto::TMemoryStream> values_;
  TFieldBuffers buffers_;
};

}  // namespace

// The file size is taken once. Every Inside test is made against this value, so bytes added to the
// file later are not seen.
TChecker::TChecker(TDBFileIO& file_io) : io_(file_io), size_(file_io.FileSize()) {}

TCheckReport TChecker::Run() {
  // A file cut inside its fixed blocks reads as zeros there (no flags, no tables), which
  // would pass every other test.
  if (size_ < kFirstFreeOffset) {
    Find("file ends at byte " + std::to_string(size_) + ", inside its fixed blocks (which end at " +
         std::to_string(kFirstFreeOffset) + ")");
    return std::move(report_);
  }
  // Tables are numbered from 0 in the order of the table directory. A fault in one table does not
  // stop the check of the next.
  for (std::int32_t t = 0; t < io_.TableCount(); ++t) {
    CheckTable(t);
  }
  return std::move(report_);
}

void TChecker::Find(const std::string& text) {
  report_.findings.push_back(text);
}

// The offset is taken as 64 bits, so offset plus length cannot overflow for stored 32-bit values.
// For example, with a file of 4096 bytes, offset 4000 and length 100 reach 4100 and are refused.
// Any offset below kFirstFreeOffset is refused as well, since it lies among the fixed blocks.
bool TChecker::Inside(std::int64_t offset, std::int64_t length) const {
  return offset >= kFirstFreeOffset && length >= 0 && offset + length <= size_;
}

std::optional<std::vector<std::int32_t>> TChecker::WalkBlocks(const std::string& where,
                                                              std::int64_t first,
                                                              std::size_t item_count,
                                                              std::size_t item_size) {
  // Block positions are kept in chain order, so item k lies in block k / kItemsPerBlock.
  std::vector<std::int32_t> blocks;
  // Nothing of a table lies among the fixed blocks at the start of the file.
  const TBlockChainEnd end = WalkBlockChain(
      io_, first, item_count, item_size, {.lowest_offset = kFirstFreeOffset, .refuse_loops = true},
      [&](std::size_t, std::int64_t position, std::span<const std::uint8_t>) {
        blocks.push_back(static_cast<std::int32_t>(position));
      });
  switch (end.fault) {
    case TBlockChainFault::None:
      return blocks;
    case TBlockChainFault::Outside:
      Find(where + ": block " + std::to_string(end.block_no) + " at " +
           std::to_string(end.position) + " lies outside the file");
      return std::nullopt;
    case TBlockChainFault::Loop:
      Find(where + ": block chain loops back to " + std::to_string(end.position));
      return std::nullopt;
  }
  // A fault value other than the three named ones yields nothing, and no finding is made.
  return std::nullopt;
}

// A header that cannot be read stops the table. So do definitions that fail, because the record
// layout cannot be computed without sound field types.
void TChecker::CheckTable(std::int32_t t) {
  const std::optional<TTableHeader> header = ReadHeader(t);
  if (!header) {
    return;
  }
  const std::string where = "table '" + header->name + "'";
  if (!CheckDefinitions(where, *header)) {
    return;
  }
  std::vector<bool> live;
  bool sound = CheckRecordTab(where, *header, live);
  // CheckRecordTab fills `live` only after the tab's blocks were walked. An empty vector therefore
  // means the tab was unreadable. A table with no records passes here with both sizes 0.
  if (live.size() != static_cast<std::size_t>(header->record_total)) {
    return;  // the record tab could not be read: the chains have nothing to be held against
  }
  // The chains are checked even when the record tab had faults, because they need only the live
  // flags. The contents step then is skipped.
  for (const TIndexEntry& index : header->indexes) {
    if (!CheckChain(where, *header, index, live)) {
      sound = false;
    }
  }
  if (sound) {
    CheckContents(where, *header);
  }
}

// The table is named by its number here, since its name is in the header being read.
std::optional<TTableHeader> TChecker::ReadHeader(std::int32_t t) {
  const std::string where = "table " + std::to_string(t);
  try {
    const std::int32_t header_offset = io_.TableHeaderOffset(t);
    // The header's place is tested before it is read, so a wild directory entry becomes a finding
    // instead of a read past the end.
    if (!Inside(header_offset, kTableHeaderSize)) {
      Find(where + ": header at " + std::to_string(header_offset) + " lies outside the file");
      return std::nullopt;
    }
    std::array<std::uint8_t, kTableHeaderSize> bytes{};
    io_.ReadTableHeader(t, bytes);
    return DecodeTableHeader(bytes);
  } catch (const EDatabaseError& error) {
    Find(where + ": " + error.what());
    return std::nullopt;
  }
}

bool TChecker::CheckDefinitions(const std::string& where, const TTableHeader& header) {
  bool sound = true;
  for (const TFieldEntry& field : header.fields) {
    try {
      // The width is not used. A raise is the only sign that the type has no stored form.
      FieldImageWidth(field.field_type, field.field_size);
    } catch (const EDatabaseError&) {
      Find(where + ": field '" + field.name + "' has type " + std::to_string(field.field_type) +
           " without a stored form");
      sound = false;
    }
  }
  for (const TIndexEntry& index : header.indexes) {
    for (const std::int32_t field_no : index.fields) {
      // A -1 ends the list of key fields, and any entries after it are not looked at. Field
      // numbers are zero-based positions in `header.fields`.
      if (field_no == -1) {
        break;
      }
      if (field_no < 0 || static_cast<std::size_t>(field_no) >= header.fields.size()) {
        Find(where + ": index '" + index.name + "' names field number " + std::to_string(field_no));
        sound = false;
      }
    }
  }
  return sound;
}

bool TChecker::CheckRecordTab(const std::string& where, const TTableHeader& header,
                              std::vector<bool>& live) {
  std::vector<std::uint8_t> types;
  std::vector<std::int32_t> sizes;
  for (const TFieldEntry& field : header.fields) {
    types.push_back(field.field_type);
    sizes.push_back(field.field_size);
  }
  // The record image size comes from the field types and sizes alone. This is why CheckTable
  // refuses faulty types before this step.
  const std::int32_t record_size = ComputeLayout(types, sizes).record_size;
  const std::size_t n = static_cast<std::size_t>(header.record_total);
  // Each block of the tab takes kRecordTabBlockSize bytes. A record total whose blocks alone would
  // exceed the file is refused before any walk, so a damaged count never drives a walk through a
  // huge chain.
  if (static_cast<std::int64_t>(BlocksForItems(n)) *
          static_cast<std::int64_t>(kRecordTabBlockSize) >
      size_) {
    Find(where + ": record total " + std::to_string(header.record_total) +
         " is more than the file can hold");
    return false;
  }
  const auto record_blocks =
      WalkBlocks(where + " record tab", header.record_tab_offset, n, kRecordTabItemSize);
  if (!record_blocks) {
    return false;
  }
  bool sound = true;
  live.assign(n, false);
  std::vector<std::pair<std::int64_t, std::int64_t>> images;  // offset, record number
  for (std::size_t k = 0; k < n; ++k) {
    std::array<std::uint8_t, kRecordTabItemSize> item_bytes{};
    io_.ReadAt(
        RecordTabItemPosition((*record_blocks)[k / kItemsPerBlock], static_cast<std::int32_t>(k)),
        item_bytes);
    const TRecordTabItem item = DecodeRecordTabItem(item_bytes);
    // Flags above kRecordDeleted are reported. Only kRecordLive counts as live, so a record with
    // an unknown flag is not required to be in the chains.
    if (item.delete_flag > kRecordDeleted) {
      Find(where + ": record " + std::to_string(k) + " has delete flag " +
           std::to_string(item.delete_flag));
      sound = false;
    }
    live[k] = item.delete_flag == kRecordLive;
    // An image outside the file is left out of the overlap test below, so one bad offset gives one
    // finding.
    if (!Inside(item.data_offset, record_size)) {
      Find(where + ": record " + std::to_string(k) + " image at " +
           std::to_string(item.data_offset) + " lies outside the file");
      sound = false;
    } else {
      images.emplace_back(item.data_offset, static_cast<std::int64_t>(k));
    }
  }
  // Images are appended one after the other and never move: two records whose images
  // overlap overwrite each other's values. (Images of a table without fields take no bytes.)
  std::sort(images.begin(), images.end());
  // All images have the same size, so after sorting, any overlap also shows between neighbours.
  // For example, with a record size of 40, images at 1000 and 1030 are reported, since 1030 is
  // less than 1040.
  for (std::size_t i = 1; i < images.size() && record_size > 0; ++i) {
    if (images[i].first < images[i - 1].first + record_size) {
      Find(where + ": records " + std::to_string(images[i - 1].second) + " and " +
           std::to_string(images[i].second) + " share image bytes at " +
           std::to_string(images[i].first));
      sound = false;
    }
  }
  return sound;
}

bool TChecker::CheckChain(const std::string& table_where, const TTableHeader& header,
                          const TIndexEntry& index, const std::vector<bool>& live) {
  const std::string where = table_where + " index '" + index.name + "'";
  const std::size_t n = static_cast<std::size_t>(header.record_total);
  // With no records there are no index tab nodes to check, and a missing tab is allowed.
  if (n == 0) {
    return true;
  }
  if (index.index_tab_offset == 0) {
    Find(where + ": no index tab although the table has records");
    return false;
  }
  const auto blocks =
      WalkBlocks(where + " index tab", index.index_tab_offset, n, kIndexTabItemSize);
  if (!blocks) {
    return false;
  }
  bool sound = true;
  // Node k of the index tab must name record k. A mismatch is reported, but the walk below still
  // goes on.
  for (std::size_t k = 0; k < n; ++k) {
    std::array<std::uint8_t, kIndexTabItemSize> bytes{};
    io_.ReadAt(IndexTabItemPosition((*blocks)[k / kItemsPerBlock], static_cast<std::int32_t>(k)),
               bytes);
    const TIndexTabItem item = DecodeIndexTabItem(bytes);
    if (item.record_no != static_cast<std::int32_t>(k)) {
      Find(where + ": node " + std::to_string(k) + " names record " +
           std::to_string(item.record_no));
      sound = false;
    }
  }
  // The chain visits each record at most once and ends with -1. It holds every live record;
  // a deleted record may have been left out when a modified neighbour was relinked past it.
  std::vector<bool> visited(n, false);
  std::int32_t k = index.chain_head;
  std::size_t steps = 0;
  // The visited flags bound the walk to at most n steps. A repeated record ends it with a finding
  // rather than looping.
  while (k != kChainEnd) {
    if (k < 0 || static_cast<std::size_t>(k) >= n) {
      Find(where + ": chain reaches record number " + std::to_string(k) + " outside the table");
      return false;
    }
    if (visited[static_cast<std::size_t>(k)]) {
      Find(where + ": chain loops back to record " + std::to_string(k));
      return false;
    }
    visited[static_cast<std::size_t>(k)] = true;
    ++steps;
    std::array<std::uint8_t, kIndexTabItemSize> bytes{};
    io_.ReadAt(IndexTabItemPosition((*blocks)[static_cast<std::size_t>(k) / kItemsPerBlock], k),
               bytes);
    k = DecodeIndexTabItem(bytes).next_record_no;
  }
  std::vector<std::int64_t> missing;
  for (std::size_t r = 0; r < n; ++r) {
    if (live[r] && !visited[r]) {
      missing.push_back(static_cast<std::int64_t>(r));
    }
  }
  if (!missing.empty()) {
    // At most eight missing records are named. For example, 11 missing records show the first
    // eight and then "and 3 more".
    constexpr std::size_t kNamed = 8;
    std::string names;
    for (std::size_t m = 0; m < missing.size() && m < kNamed; ++m) {
      names += (m == 0 ? "" : ", ") + std::to_string(missing[m]);
    }
    if (missing.size() > kNamed) {
      names += " and " + std::to_string(missing.size() - kNamed) + " more";
    }
    Find(where + ": chain visits " + std::to_string(steps) + " of " + std::to_string(n) +
         " records; live record" + (missing.size() > 1 ? "s " : " ") + names + " missing from it");
    sound = false;
  }
  return sound;
}

void TChecker::CheckContents(const std::string& where, const TTableHeader& header) {
  // From here on, the table is read through the normal table reader. This relies on the structure
  // checks above.
  TTableIO table(io_);
  table.SetTableName(header.name);
  try {
    table.Open();
  } catch (const EDatabaseError& error) {
    Find(where + ": " + error.what());
    return;
  }
  // The first raise in the key order or BLOB checks becomes one finding, and the rest of this
  // table's contents are skipped.
  try {
    const TRecordList& physical = table.RecordList(PhysicalList());
    for (std::size_t i = 0; i < table.IndexDefs().Count(); ++i) {
      const TRecordList& list = table.RecordList(IndexList(static_cast<int>(i)));
      const std::string index_where = where + " index '" + table.IndexDefs()[i].Name() + "'";
      CheckKeyOrder(table, list, static_cast<int>(i), index_where);
    }
    for (const RecordRef& ref : physical) {
      CheckBlobs(table, ref, where);
    }
  } catch (const EDatabaseError& error) {
    Find(where + ": " + error.what());
  }
}

void TChecker::CheckKeyOrder(TTableIO& table, const TRecordList& list, int index,
                             const std::string& where) {
  const TStoredIndexDef& def = table.IndexDefs()[static_cast<std::size_t>(index)];
  // Equal neighbours are a fault only in primary or unique indexes. In other indexes, duplicates
  // are allowed.
  const bool unique = def.Options().Contains(tiPrimary) || def.Options().Contains(tiUnique);
  TStoredKey previous;
  TStoredKey next;
  for (std::size_t p = 0; p < list.size(); ++p) {
    // The swap keeps the key read in the last step as `previous` without reading it again. The
    // swapped vectors keep their elements in place, so the buffers still point at the bytes they
    // were built on.
    std::swap(previous, next);
    next.Read(table, def, list[p].RecordNo);
    if (p == 0) {
      continue;
    }
    // The key of the earlier record is compared with the stored key of record p. A positive result
    // means the earlier key sorts after the later one.
    const int order =
        table.CompareKey(previous.Buffers(), list[p].RecordNo, index, TKeyMatch::Whole, 0);
    if (order > 0) {
      Find(where + ": record " + std::to_string(list[p - 1].RecordNo) + " ('" +
           KeyText(previous.Buffers(), def) + "') comes before record " +
           std::to_string(list[p].RecordNo) + " ('" + KeyText(next.Buffers(), def) +
           "') out of key order");
      // Only the first out-of-order pair of an index is named, since every later comparison on
      // that chain is suspect.
      return;
    }
    if (order == 0 && unique) {
      Find(where + ": records " + std::to_string(list[p - 1].RecordNo) + " and " +
           std::to_string(list[p].RecordNo) + " share the same key in a unique index");
    }
  }
}

void TChecker::CheckBlobs(TTableIO& table, const RecordRef& ref, const std::string& where) {
  for (std::size_t f = 0; f < table.FieldDefs().Count(); ++f) {
    if (!IsBlobType(table.FieldDefs()[f].FieldType())) {
      continue;
    }
    const std::string field_where = where + " record " + std::to_string(ref.RecordNo) + " field '" +
                                    table.FieldDefs()[f].Name() + "'";
    std::array<std::uint8_t, kBlobHeaderSize> bytes{};
    // The BLOB header sits in the record image at the field's offset, and the data lies elsewhere
    // in the file.
    io_.ReadAt(std::int64_t{ref.DataOffset} + table.FieldOffsets()[f], bytes);
    const TBlobHeader header = DecodeBlobHeader(bytes);
    if (header.blob_offset == 0 && header.blob_size == 0 && header.area_size == 0) {
      continue;  // never written
    }
    // A written header needs a size of at least 0 and an area larger than the data, in whole
    // granules and inside the file. For example, a size of 100 with an area of 100 is refused.
    if (header.blob_size < 0 || header.area_size <= header.blob_size ||
        header.area_size % kBlobGranule != 0 || !Inside(header.blob_offset, header.area_size)) {
      Find(field_where + ": BLOB header (offset " + std::to_string(header.blob_offset) + ", size " +
           std::to_string(header.blob_size) + ", area " + std::to_string(header.area_size) +
           ") does not fit the file");
      continue;
    }
    crypto::TMemoryStream value;
    try {
      // The value is read only to prove it can be decoded, and then it is dropped. Any platform
      // error is caught here, not only database errors, so that a decoding fault becomes a
      // finding.
      table.ReadFieldOfRecord(value, ref.RecordNo, static_cast<int>(f));
    } catch (const platform::EError& error) {
      Find(field_where + ": BLOB data cannot be decoded: " + error.what());
    }
  }
}

TCheckReport CheckDatabase(TDBFileIO& file_io) {
  return TChecker(file_io).Run();
}

}  // namespace database::storage
