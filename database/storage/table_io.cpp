#include "database/storage/table_io.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "database/storage/blob_format.h"
#include "database/storage/database_error.h"
#include "database/storage/db_file_io.h"
#include "database/storage/field_types.h"
#include "database/storage/file_header_format.h"
#include "database/storage/optim_blob_stream.h"
#include "database/storage/record_format.h"
#include "platform/collation.h"
#include "platform/scope_guard.h"

namespace database::storage {
namespace {

std::string Num(std::int64_t value) {
  return std::to_string(value);
}

// Raises unless [offset, offset + size) lies inside the file.
void CheckInsideFile(TDBFileIO& file_io, std::int64_t offset, std::int64_t size,
                     const std::string& what) {
  if (offset < 0 || offset + size > file_io.FileSize()) {
    RaiseDamaged(what + " at " + Num(offset) + " outside the file");
  }
}

}  // namespace

TTableIO::TTableIO(TDBFileIO& file_io) : file_io_(file_io), blob_writer_(file_io) {}

TTableIO::~TTableIO() {
  ClearLoaded();
}

void TTableIO::Open() {
  if (open_count_ == 0) {
    // A load that raises leaves nothing half-loaded behind.
    platform::TScopeGuard clear([this] { ClearLoaded(); });
    LoadTable();
    clear.Dismiss();
  }
  ++open_count_;
}

void TTableIO::Close() {
  if (open_count_ == 1) {
    ClearLoaded();
  }
  open_count_ = std::max(open_count_ - 1, 0);
}

void TTableIO::ClearLoaded() {
  field_defs_.Clear();
  index_defs_.Clear();
  lists_.clear();
  record_tab_.clear();
  record_tab_blocks_.clear();
  chains_.clear();
  field_offsets_.clear();
  record_size_ = 0;
  auto_inc_field_ = -1;
  key_cache_.Clear();
  stale_ = false;
}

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
  ComputeRecordLayout();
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

void TTableIO::LoadIndexDefs() {
  index_defs_.Clear();
  for (const TIndexEntry& entry : header_.indexes) {
    std::vector<std::int32_t> fields;
    for (const std::int32_t field_no : entry.fields) {
      if (field_no == -1) {
        break;
      }
      if (field_no < 0 || static_cast<std::size_t>(field_no) >= header_.fields.size()) {
        RaiseDamaged("index '" + entry.name + "' names field " + Num(field_no));
      }
      fields.push_back(field_no);
    }
    index_defs_.Add(TStoredIndexDef(entry.name, TIndexOptions{entry.options}, std::move(fields)));
  }
}

void TTableIO::LoadRecordTab() {
  const std::int32_t record_total = header_.record_total;
  const std::size_t block_count = BlocksForItems(static_cast<std::size_t>(record_total));
  // A record total that the file cannot hold is refused before anything is allocated.
  if (static_cast<std::int64_t>(block_count) * static_cast<std::int64_t>(kRecordTabBlockSize) >
      file_io_.FileSize()) {
    RaiseDamaged("table '" + header_.name + "': record total " + Num(record_total) +
                 " beyond the file");
  }
  record_tab_blocks_.assign(block_count, 0);
  record_tab_.assign(static_cast<std::size_t>(record_total), TRecordTabItem{});
  std::vector<std::uint8_t> block(kRecordTabBlockSize);
  std::int64_t position = header_.record_tab_offset;
  std::size_t loaded = 0;
  for (std::size_t block_no = 0; loaded < static_cast<std::size_t>(record_total); ++block_no) {
    const std::size_t count =
        std::min(kItemsPerBlock, static_cast<std::size_t>(record_total) - loaded);
    const std::size_t bytes = kBlockLinkSize + count * kRecordTabItemSize;
    CheckInsideFile(file_io_, position, static_cast<std::int64_t>(bytes),
                    "table '" + header_.name + "': record tab block");
    record_tab_blocks_[block_no] = static_cast<std::int32_t>(position);
    const std::span<std::uint8_t> data(block.data(), bytes);
    file_io_.ReadAt(position, data);
    for (std::size_t j = 0; j < count; ++j) {
      record_tab_[loaded + j] =
          DecodeRecordTabItem(data.subspan(kBlockLinkSize + j * kRecordTabItemSize));
    }
    position = DecodeBlockLink(data);
    loaded += count;
  }
}

void TTableIO::CreateChains() {
  chains_.clear();
  for (const TIndexEntry& entry : header_.indexes) {
    chains_.emplace_back(file_io_, entry.name);
  }
}

void TTableIO::LoadLists() {
  lists_.clear();
  lists_.resize(header_.indexes.size() + 1);
  LoadList(PhysicalList());
  for (std::size_t i = 0; i < header_.indexes.size(); ++i) {
    LoadList(IndexList(static_cast<int>(i)));
  }
}

void TTableIO::LoadList(TListId list) {
  auto loaded = std::make_unique<TRecordList>();
  if (list.IsPhysical()) {
    for (std::size_t k = 0; k < record_tab_.size(); ++k) {
      if (record_tab_[k].delete_flag == kRecordLive) {
        loaded->push_back(RecordRef{record_tab_[k].data_offset, static_cast<std::int32_t>(k)});
      }
    }
  } else {
    const std::size_t index = static_cast<std::size_t>(list.Index());
    const TIndexEntry& entry = header_.indexes[index];
    if (entry.index_tab_offset != 0) {
      std::vector<TIndexTabItem> nodes;
      chains_[index].Load(entry.index_tab_offset, header_.record_total, nodes);
      *loaded = TIndexChain::Walk(entry.chain_head, nodes, record_tab_);
    }
  }
  lists_[list.Slot()] = std::move(loaded);
}

const TRecordList& TTableIO::RecordList(TListId list) {
  if (list.Slot() >= lists_.size()) {
    RaiseDatabaseError(TDbMessage::GeneralError);
  }
  if (!lists_[list.Slot()]) {
    LoadRecordTab();
    LoadList(list);
  }
  return *lists_[list.Slot()];
}

TRecordList& TTableIO::List(TListId list) {
  if (list.Slot() >= lists_.size() || !lists_[list.Slot()]) {
    RaiseDatabaseError(TDbMessage::GeneralError);
  }
  return *lists_[list.Slot()];
}

void TTableIO::ComputeRecordLayout() {
  std::vector<std::uint8_t> types;
  std::vector<std::int32_t> sizes;
  for (const TStoredFieldDef& def : field_defs_) {
    types.push_back(def.FieldType());
    sizes.push_back(def.Size());
  }
  TRecordLayout layout = ComputeLayout(types, sizes);
  field_offsets_ = std::move(layout.field_offsets);
  record_size_ = layout.record_size;
}

void TTableIO::FindAutoIncField() {
  auto_inc_field_ = -1;
  for (std::size_t i = 0; i < field_defs_.Count(); ++i) {
    if (field_defs_[i].FieldType() == ftAutoInc) {
      auto_inc_field_ = static_cast<std::int32_t>(i);
      return;
    }
  }
}

bool TTableIO::IsEncryptedField(int field_no) const {
  return file_io_.Encrypted() &&
         field_defs_.Item(static_cast<std::size_t>(field_no)).ProcessMode() == 0;
}

bool TTableIO::IsCompressedField(int field_no) const {
  const TStoredFieldDef& def = field_defs_.Item(static_cast<std::size_t>(field_no));
  return file_io_.Compressed() && IsBlobType(def.FieldType()) && def.ProcessMode() == 0;
}

std::int32_t TTableIO::PrimaryIndexNo() const {
  for (std::size_t i = 0; i < index_defs_.Count(); ++i) {
    if (index_defs_[i].Options().Contains(tiPrimary)) {
      return static_cast<std::int32_t>(i);
    }
  }
  return -1;
}

std::int64_t TTableIO::RecordTabItemFilePosition(std::int32_t record_no) const {
  const std::size_t block = static_cast<std::size_t>(record_no) / kItemsPerBlock;
  if (record_no < 0 || block >= record_tab_blocks_.size()) {
    RaiseDamaged("record " + Num(record_no) + " outside the record tab");
  }
  return RecordTabItemPosition(record_tab_blocks_[block], record_no);
}

void TTableIO::ReadRecord(TFieldBuffers& buffers, const TRecordList& list, int position) {
  if (position < 0 || static_cast<std::size_t>(position) >= list.size()) {
    RaiseDatabaseError(TDbMessage::GeneralError);
  }
  // Reading only: while nobody else has the file open, served from the page cache.
  const TFileLockGuard lock(file_io_, TLockPurpose::ReadOnly);
  const RecordRef ref = list[static_cast<std::size_t>(position)];
  std::vector<std::uint8_t>& image = read_image_;
  image.assign(static_cast<std::size_t>(record_size_), 0);
  file_io_.ReadAt(ref.DataOffset, image);
  const std::size_t count = std::min(buffers.Count(), field_defs_.Count());
  for (std::size_t i = 0; i < count; ++i) {
    TFieldBufferItem& item = buffers[i];
    if (!item.Active) {
      continue;
    }
    const TStoredFieldDef& def = field_defs_[i];
    const int field_no = static_cast<int>(i);
    if (IsBlobType(def.FieldType())) {
      if (item.Blob != nullptr) {
        item.Blob->SetSource(&file_io_, ref.DataOffset + field_offsets_[i],
                             IsEncryptedField(field_no), IsCompressedField(field_no));
      }
      continue;
    }
    const std::int32_t width = FieldStorageWidth(def.FieldType(), def.Size());
    const std::size_t length = std::min<std::size_t>(
        static_cast<std::size_t>(std::max(item.FieldSize, 0)), static_cast<std::size_t>(width));
    if (item.Buffer == nullptr || length == 0) {
      continue;
    }
    const auto stored = FieldBytes(std::span<const std::uint8_t>(image), field_offsets_[i], width);
    file_io_.DecodeBuffer(stored.data(), item.Buffer, IsEncryptedField(field_no), length);
  }
}

int TTableIO::PhysicalPosition(const TRecordList& list, int position) {
  if (position < 0 || static_cast<std::size_t>(position) >= list.size()) {
    return -1;
  }
  const TRecordList& physical = List(PhysicalList());
  const std::int32_t record_no = list[static_cast<std::size_t>(position)].RecordNo;
  const auto found =
      std::lower_bound(physical.begin(), physical.end(), record_no,
                       [](const RecordRef& ref, std::int32_t no) { return ref.RecordNo < no; });
  if (found == physical.end() || found->RecordNo != record_no) {
    return -1;
  }
  return static_cast<int>(found - physical.begin());
}

void TTableIO::ReadFieldOfRecord(crypto::TMemoryStream& target, std::int32_t record_no,
                                 int field_no) {
  std::array<std::uint8_t, kRecordTabItemSize> bytes{};
  file_io_.ReadAt(RecordTabItemFilePosition(record_no), bytes);
  const TRecordTabItem item = DecodeRecordTabItem(bytes);
  const TStoredFieldDef& def = field_defs_.Item(static_cast<std::size_t>(field_no));
  const bool blob = IsBlobType(def.FieldType());
  file_io_.ReadFieldData(
      target, std::int64_t{item.data_offset} + field_offsets_[static_cast<std::size_t>(field_no)],
      FieldImageWidth(def.FieldType(), def.Size()), blob, IsEncryptedField(field_no),
      IsCompressedField(field_no));
}

}  // namespace database::storage
