/*
 * Loads one table into memory on the first Open and drops it on the last Close, using a counter so
 * that nested opens share one load. Loading follows a fixed order: find the table number, decode
 * the header, then build the chains, the field and index definitions, the record tab and the
 * lists, each step using what the earlier ones built. After that, whole records are read through
 * the record image codec, and single fields are read by their offset within an image. A load that
 * raises clears everything, so no half-built state survives.
 */
#include "database/storage/table_io.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "database/storage/block_chain.h"
#include "database/storage/database_error.h"
#include "database/storage/db_file_io.h"
#include "database/storage/field_data_reader.h"
#include "database/storage/field_types.h"
#include "database/storage/file_header_format.h"
#include "platform/collation.h"
#include "platform/scope_guard.h"

namespace database::storage {

TTableIO::TTableIO(TDBFileIO& file_io) : file_io_(file_io), blob_writer_(file_io) {}

// Clears the loaded state whatever the open count is.
TTableIO::~TTableIO() {
  ClearLoaded();
}

// The count only rises after a load that succeeded; a raising load is undone by the guard and
// leaves the count at 0.
void TTableIO::Open() {
  if (open_count_ == 0) {
    // A load that raises leaves nothing half-loaded behind.
    platform::TScopeGuard clear([this] { ClearLoaded(); });
    LoadTable();
    clear.Dismiss();
  }
  ++open_count_;
}

// Only the close that takes the count from 1 to 0 drops the loaded state, and an extra Close keeps
// the count at 0.
void TTableIO::Close() {
  if (open_count_ == 1) {
    ClearLoaded();
  }
  open_count_ = std::max(open_count_ - 1, 0);
}

// The table number, the header copy and its bytes are left as they are. Clearing `stale_` means a
// failed write is no longer remembered after a close.
void TTableIO::ClearLoaded() {
  field_defs_.Clear();
  index_defs_.Clear();
  lists_.Clear();
  record_tab_.clear();
  record_tab_blocks_.clear();
  chains_.clear();
  image_.Clear();
  auto_inc_field_ = -1;
  key_cache_.Clear();
  stale_ = false;
}

// The table number is the position of the first listed name that matches case-insensitively. The
// chains must exist before LoadLists walks them, and the record tab must be loaded before the
// lists are built from it.
void TTableIO::LoadTable() {
  const TFileLockGuard lock(file_io_);
  std::vector<std::string> names;
  file_io_.ListTableNames(names);
  table_no_ = -1;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (platform::AnsiSameText(names[i], table_name_)) {
      table_no_ = static_cast<std::int32_t>(i);
      break;
    }
  }
  if (table_no_ < 0) {
    RaiseDatabaseError(TDbMessage::TableNotFound, table_name_);
  }
  header_bytes_.fill(0);
  file_io_.ReadTableHeader(table_no_, header_bytes_);
  header_ = DecodeTableHeader(header_bytes_);
  CreateChains();
  LoadFieldDefs();
  LoadIndexDefs();
  LoadRecordTab();
  LoadLists();
  image_.SetUp();
  FindAutoIncField();
  SetUpKeyCache();
}

void TTableIO::LoadFieldDefs() {
  field_defs_.Clear();
  for (const TFieldEntry& entry : header_.fields) {
    // A field name has at most 32 characters, also when its stored field holds no NUL.
    field_defs_.Add(TStoredFieldDef(entry.name.substr(0, kNameSize - 1), entry.field_type,
                                    entry.field_size, entry.process_mode));
  }
}

// A -1 ends an index's key field list; any other number outside the field count raises "damaged".
void TTableIO::LoadIndexDefs() {
  index_defs_.Clear();
  for (const TIndexEntry& entry : header_.indexes) {
    std::vector<std::int32_t> fields;
    for (const std::int32_t field_no : entry.fields) {
      if (field_no == -1) {
        break;
      }
      if (field_no < 0 || static_cast<std::size_t>(field_no) >= header_.fields.size()) {
        RaiseDamaged("index '" + entry.name + "' names field " + std::to_string(field_no));
      }
      fields.push_back(field_no);
    }
    index_defs_.Add(TStoredIndexDef(entry.name, TIndexOptions{entry.options}, std::move(fields)));
  }
}

// Record k sits in block k / kItemsPerBlock at slot k % kItemsPerBlock. Each visited block's
// absolute file position is kept, so that an item can be rewritten in place later.
void TTableIO::LoadRecordTab() {
  const std::int32_t record_total = header_.record_total;
  const std::size_t block_count = BlocksForItems(static_cast<std::size_t>(record_total));
  // A record total that the file cannot hold is refused before anything is allocated.
  if (static_cast<std::int64_t>(block_count) * static_cast<std::int64_t>(kRecordTabBlockSize) >
      file_io_.FileSize()) {
    RaiseDamaged("table '" + header_.name + "': record total " + std::to_string(record_total) +
                 " beyond the file");
  }
  record_tab_blocks_.assign(block_count, 0);
  record_tab_.assign(static_cast<std::size_t>(record_total), TRecordTabItem{});
  const TBlockChainEnd end = WalkBlockChain(
      file_io_, header_.record_tab_offset, record_tab_.size(), kRecordTabItemSize, {},
      [&](std::size_t block_no, std::int64_t position, std::span<const std::uint8_t> data) {
        record_tab_blocks_[block_no] = static_cast<std::int32_t>(position);
        const std::size_t first = block_no * kItemsPerBlock;
        // Decodes as many items as the block's data holds after its link, which lets a shorter
        // last block stop early.
        for (std::size_t j = 0; kBlockLinkSize + j * kRecordTabItemSize < data.size(); ++j) {
          record_tab_[first + j] =
              DecodeRecordTabItem(data.subspan(kBlockLinkSize + j * kRecordTabItemSize));
        }
      });
  if (end.fault != TBlockChainFault::None) {
    RaiseDamaged("table '" + header_.name + "': record tab block at " +
                 std::to_string(end.position) + " outside the file");
  }
}

void TTableIO::CreateChains() {
  chains_.clear();
  for (const TIndexEntry& entry : header_.indexes) {
    chains_.emplace_back(file_io_, entry.name);
  }
}

// The physical list holds only live records, in ascending record number. Deleted records stay in
// the record tab but are in no list.
void TTableIO::LoadLists() {
  TRecordList physical;
  for (std::size_t k = 0; k < record_tab_.size(); ++k) {
    if (record_tab_[k].delete_flag == kRecordLive) {
      physical.push_back(RecordRef{record_tab_[k].data_offset, static_cast<std::int32_t>(k)});
    }
  }
  std::vector<TRecordList> index_lists(header_.indexes.size());
  for (std::size_t i = 0; i < header_.indexes.size(); ++i) {
    const TIndexEntry& entry = header_.indexes[i];
    // An index without an index tab has an empty list.
    if (entry.index_tab_offset != 0) {
      std::vector<TIndexTabItem> nodes;
      chains_[i].Load(entry.index_tab_offset, header_.record_total, nodes);
      index_lists[i] = TIndexChain::Walk(entry.chain_head, nodes, record_tab_);
    }
  }
  lists_.Assign(std::move(physical), std::move(index_lists));
}

// Only the first auto-increment field counts.
void TTableIO::FindAutoIncField() {
  auto_inc_field_ = -1;
  for (std::size_t i = 0; i < field_defs_.Count(); ++i) {
    if (field_defs_[i].FieldType() == ftAutoInc) {
      auto_inc_field_ = static_cast<std::int32_t>(i);
      return;
    }
  }
}

std::int32_t TTableIO::PrimaryIndexNo() const {
  for (std::size_t i = 0; i < index_defs_.Count(); ++i) {
    if (index_defs_[i].Options().Contains(tiPrimary)) {
      return static_cast<std::int32_t>(i);
    }
  }
  return -1;
}

// A negative record number, or one in a block this reader never loaded (such as one appended
// elsewhere into a new block), raises "damaged".
std::int64_t TTableIO::RecordTabItemFilePosition(std::int32_t record_no) const {
  const std::size_t block = static_cast<std::size_t>(record_no) / kItemsPerBlock;
  if (record_no < 0 || block >= record_tab_blocks_.size()) {
    RaiseDamaged("record " + std::to_string(record_no) + " outside the record tab");
  }
  return RecordTabItemPosition(record_tab_blocks_[block], record_no);
}

// The image is copied whole into `read_image_` and then decoded, so each record costs one file
// read.
void TTableIO::ReadRecord(TFieldBuffers& buffers, const TRecordList& list, int position) {
  if (position < 0 || static_cast<std::size_t>(position) >= list.size()) {
    RaiseDatabaseError(TDbMessage::GeneralError);
  }
  // Reading only: while nobody else has the file open, served from the page cache.
  const TFileLockGuard lock(file_io_, TLockPurpose::ReadOnly);
  const RecordRef ref = list[static_cast<std::size_t>(position)];
  // A damaged record tab may place an image where the positions of its fields (offsets of
  // 32 bits, as the file stores them) would run past the largest offset.
  if (ref.DataOffset < 0 ||
      std::int64_t{ref.DataOffset} + image_.Size() > std::numeric_limits<std::int32_t>::max()) {
    RaiseDamaged("record " + std::to_string(ref.RecordNo) + " image at " +
                 std::to_string(ref.DataOffset) + " lies outside the file");
  }
  read_image_.assign(static_cast<std::size_t>(image_.Size()), 0);
  file_io_.ReadAt(ref.DataOffset, read_image_);
  image_.Decode(read_image_, ref.DataOffset, buffers);
}

// Reads the record tab item from the file rather than from memory, so a record appended by another
// process into an already loaded block is still found.
void TTableIO::ReadFieldOfRecord(crypto::TMemoryStream& target, std::int32_t record_no,
                                 int field_no) {
  std::array<std::uint8_t, kRecordTabItemSize> bytes{};
  file_io_.ReadAt(RecordTabItemFilePosition(record_no), bytes);
  ReadFieldAt(target, DecodeRecordTabItem(bytes).data_offset, field_no);
}

// The field's position is the image offset plus the field's offset in the layout. Its width comes
// from its type and declared size, and BLOB fields are read in BLOB area form.
void TTableIO::ReadFieldAt(crypto::TMemoryStream& target, std::int32_t data_offset, int field_no) {
  const TStoredFieldDef& def = field_defs_.Item(static_cast<std::size_t>(field_no));
  ReadFieldData(file_io_, target,
                std::int64_t{data_offset} + FieldOffsets()[static_cast<std::size_t>(field_no)],
                FieldImageWidth(def.FieldType(), def.Size()),
                IsBlobType(def.FieldType()) ? TFieldForm::BlobArea : TFieldForm::Inline,
                FieldCoding(field_no));
}

}  // namespace database::storage
