// The table reader's write path: appending, modifying and deleting records, in an order that
// keeps the file sound wherever a write stops, and bringing the reader up to date first when
// another process changed the table. An append is planned first (every byte it adds and the
// header it leaves), then written in one short function whose order the stopped-write test
// holds; modify and delete each keep their write order in one place.

#include <algorithm>
#include <cstring>
#include <limits>

#include "database/storage/blob_format.h"
#include "database/storage/database_error.h"
#include "database/storage/db_file_io.h"
#include "database/storage/field_types.h"
#include "database/storage/file_header_format.h"
#include "database/storage/record_format.h"
#include "database/storage/table_io.h"
#include "platform/scope_guard.h"

namespace database::storage {

void TTableIO::CheckWritable() const {
  if (!file_io_.Writable()) {
    RaiseDatabaseError(TDbMessage::ReadOnlyDatabase);
  }
}

void TTableIO::CheckIndexTabs() const {
  // Item positions of an index without an index tab do not exist, so such a table cannot be
  // written consistently; it is refused before anything is written.
  if (header_.record_total == 0) {
    return;
  }
  for (std::size_t i = 0; i < header_.indexes.size(); ++i) {
    if (chains_[i].Blocks().size() !=
        BlocksForItems(static_cast<std::size_t>(header_.record_total))) {
      RaiseDamaged("index '" + header_.indexes[i].name + "' has no index tab");
    }
  }
}

void TTableIO::WriteHeaderRun(std::span<const std::uint8_t, kTableHeaderSize> bytes,
                              const TTableHeaderRun& run) {
  file_io_.WriteAt(std::int64_t{file_io_.TableHeaderOffset(table_no_)} + std::int64_t(run.offset),
                   bytes.subspan(run.offset, run.size));
}

void TTableIO::WriteWholeHeader() {
  EncodeTableHeaderState(header_, header_bytes_);
  file_io_.WriteTableHeader(table_no_, header_bytes_);
}

void TTableIO::BringUpToDate() {
  if (!stale_) {
    if (file_io_.Exclusive() || file_io_.MediumType() == mtMemory) {
      return;  // nobody else can change the file
    }
    std::array<std::uint8_t, kTableHeaderSize> current{};
    file_io_.ReadTableHeader(table_no_, current);
    if (current == header_bytes_) {
      return;
    }
  }
  ReloadState();
}

void TTableIO::ReloadState() {
  // The definitions never change; everything that appends, modifies and deletes change is read
  // again, as at load.
  header_bytes_.fill(0);
  file_io_.ReadTableHeader(table_no_, header_bytes_);
  TTableHeader header = DecodeTableHeader(header_bytes_);
  if (header.fields.size() != field_defs_.Count() || header.indexes.size() != index_defs_.Count()) {
    RaiseDamaged("table '" + header_.name + "' changed its definitions");
  }
  header_ = std::move(header);
  CreateChains();
  LoadRecordTab();
  LoadLists();
  SetUpKeyCache();
  stale_ = false;
}

int TTableIO::CurrentPhysicalPosition(int physical_position) {
  const TRecordList& physical = RecordList(PhysicalList());
  if (physical_position < 0 || static_cast<std::size_t>(physical_position) >= physical.size()) {
    RaiseDatabaseError(TDbMessage::GeneralError);
  }
  const std::int32_t record_no = physical[static_cast<std::size_t>(physical_position)].RecordNo;
  BringUpToDate();
  const int current = lists_.PhysicalPositionOfRecord(record_no);
  if (current < 0) {
    RaiseDatabaseError(TDbMessage::RecordDeletedElsewhere, std::to_string(record_no));
  }
  return current;
}

std::int32_t TTableIO::RaisedLastAutoInc(std::int32_t last_auto_inc, std::int32_t given) {
  return std::max(last_auto_inc, given);
}

void TTableIO::AppendRecord(TFieldBuffers& buffers, TFlushMode flush,
                            const TInsertNotification& notify) {
  CheckWritable();
  const TFileLockGuard lock(file_io_);
  BringUpToDate();
  CheckIndexTabs();
  lists_.CheckUniqueForAppend(buffers);
  if (header_.record_total == std::numeric_limits<std::int32_t>::max()) {
    RaiseDatabaseError(TDbMessage::DatabaseFull);
  }
  TAppend append = PlanAppend(buffers);
  WriteAppend(append);
  InsertIntoIndexes(append.indexes, RecordRef{append.image_offset, append.record_no}, notify);
  key_cache_.RememberAppended(buffers, append.record_no);
  if (flush == TFlushMode::Flush) {
    file_io_.Flush();
  }
}

TTableIO::TAppend TTableIO::PlanAppend(TFieldBuffers& buffers) {
  TAppend append;
  append.record_no = header_.record_total;
  append.end = file_io_.FileSize();
  append.new_block = append.record_no % static_cast<std::int32_t>(kItemsPerBlock) == 0;
  append.next = header_;
  TTableHeader& next = append.next;

  // A 0 (or no value) in the auto-increment field takes the next value; a value given raises
  // LastAutoInc when it is above it.
  if (auto_inc_field_ >= 0) {
    const std::size_t field = static_cast<std::size_t>(auto_inc_field_);
    std::span<std::uint8_t> value = field < buffers.Count() && buffers[field].Active
                                        ? buffers[field].Bytes()
                                        : std::span<std::uint8_t>{};
    const std::int32_t given = value.size() >= 4 ? LoadInteger(value) : 0;
    if (given == 0) {
      ++next.last_auto_inc;
      if (value.size() >= 4) {
        StoreInteger(value, next.last_auto_inc);
      }
    } else {
      next.last_auto_inc = RaisedLastAutoInc(next.last_auto_inc, given);
    }
  }

  // Everything the record adds at the end of the file (a new record tab block when one is
  // needed, the image, the BLOB areas in field order, then a new index tab block per index when
  // one is needed) is built first and written as one run, so that a value that cannot be
  // encoded leaves the file as it was.
  const std::int64_t data_offset = append.new_block ? append.end + kRecordTabBlockSize : append.end;
  if (data_offset + RecordSize() > kMaxDatabaseSize) {
    RaiseDatabaseError(TDbMessage::DatabaseFull);
  }
  append.image_offset = static_cast<std::int32_t>(data_offset);
  std::vector<std::uint8_t>& tail = append.tail;
  tail.assign(static_cast<std::size_t>(data_offset - append.end), 0);
  std::vector<std::uint8_t> image(static_cast<std::size_t>(RecordSize()), 0);
  append.areas.position = std::int64_t{append.image_offset} + RecordSize();
  TImageEncoding encoding;
  encoding.zero_text_tails = true;
  image_.Encode(buffers, image, encoding,
                [&](int field_no, TOptimBlobStream& value, std::span<std::uint8_t> header) {
                  blob_writer_.AddNew(FieldCoding(field_no), value, header, append.areas);
                });
  if (auto_inc_field_ >= 0 && static_cast<std::size_t>(auto_inc_field_) < buffers.Count() &&
      !buffers[static_cast<std::size_t>(auto_inc_field_)].Active) {
    // An auto-increment field the cursor does not show still gets the value it was given.
    std::array<std::uint8_t, 4> value{};
    StoreInteger(value, next.last_auto_inc);
    file_io_.Codec().EncodeBuffer(value.data(), image_.FieldIn(image, auto_inc_field_).data(),
                                  IsEncryptedField(auto_inc_field_), value.size());
  }
  if (append.new_block) {
    EncodeBlockLink(0, tail);
    EncodeRecordTabItem(TRecordTabItem{append.image_offset, kRecordLive},
                        std::span<std::uint8_t>(tail).subspan(kBlockLinkSize));
  }
  tail.insert(tail.end(), image.begin(), image.end());
  tail.insert(tail.end(), append.areas.bytes.begin(), append.areas.bytes.end());

  append.indexes = PlanIndexInserts(buffers, append.record_no);
  const std::vector<TIndexInsert>& indexes = append.indexes;
  if (append.new_block) {
    for (std::size_t i = 0; i < indexes.size(); ++i) {
      const std::int64_t at = append.end + static_cast<std::int64_t>(tail.size());
      append.new_index_blocks.push_back(static_cast<std::int32_t>(at));
      std::vector<std::uint8_t> block(kIndexTabBlockSize, 0);
      EncodeIndexTabItem(indexes[i].item, std::span<std::uint8_t>(block).subspan(kBlockLinkSize));
      tail.insert(tail.end(), block.begin(), block.end());
      if (append.record_no == 0) {
        next.indexes[i].index_tab_offset = static_cast<std::int32_t>(at);
      }
    }
  }
  if (append.end + static_cast<std::int64_t>(tail.size()) > kMaxDatabaseSize) {
    RaiseDatabaseError(TDbMessage::DatabaseFull);
  }
  // The header's state run suffices unless a chain head moves or the first record brings the
  // index tabs' offsets.
  append.whole_header = append.record_no == 0 && !indexes.empty();
  for (std::size_t i = 0; i < indexes.size(); ++i) {
    if (append.record_no > 0 && indexes[i].place.position == 0) {
      next.indexes[i].chain_head = append.record_no;
      append.whole_header = true;
    }
  }
  if (append.record_no == 0) {
    next.record_tab_offset = static_cast<std::int32_t>(append.end);
  }
  next.record_total = append.record_no + 1;
  return append;
}

void TTableIO::WriteAppend(TAppend& append) {
  // The writes, in an order that keeps the file sound at every step: first what lies past the
  // end of the file, which nothing points at yet; then the record tab item, the new record's
  // own index items and the links of full blocks to new ones, all past the record total and so
  // still unread; then the header, whose record total makes the record count (together with
  // any chain head that now names it); last the links from the records before it in each key
  // order. Stopped after the header, the record is counted and readable but missing from some
  // index chains, which the check names.
  const std::vector<TIndexInsert>& indexes = append.indexes;
  stale_ = true;
  file_io_.WriteAt(append.end, append.tail);
  for (TPendingBlobCheck& check : append.areas.checks) {
    blob_writer_.CheckArea(check.coding, check.plain, check.encoded, check.position);
  }
  if (append.new_block) {
    if (append.record_no > 0) {
      std::array<std::uint8_t, kBlockLinkSize> link{};
      EncodeBlockLink(static_cast<std::int32_t>(append.end), link);
      file_io_.WriteAt(record_tab_blocks_.back(), link);
      for (std::size_t i = 0; i < indexes.size(); ++i) {
        EncodeBlockLink(append.new_index_blocks[i], link);
        file_io_.WriteAt(chains_[i].Blocks().back(), link);
      }
    }
  } else {
    std::array<std::uint8_t, kRecordTabItemSize> item{};
    EncodeRecordTabItem(TRecordTabItem{append.image_offset, kRecordLive}, item);
    file_io_.WriteAt(RecordTabItemPosition(record_tab_blocks_.back(), append.record_no), item);
    for (std::size_t i = 0; i < indexes.size(); ++i) {
      chains_[i].WriteNode(indexes[i].item);
    }
  }
  std::array<std::uint8_t, kTableHeaderSize> next_bytes = header_bytes_;
  EncodeTableHeaderState(append.next, next_bytes);
  if (append.whole_header) {
    file_io_.WriteTableHeader(table_no_, next_bytes);
  } else {
    WriteHeaderRun(next_bytes, AppendStateRun(auto_inc_field_ >= 0));
  }
  header_ = std::move(append.next);
  header_bytes_ = next_bytes;
  if (append.new_block) {
    record_tab_blocks_.push_back(static_cast<std::int32_t>(append.end));
    for (std::size_t i = 0; i < indexes.size(); ++i) {
      chains_[i].AddBlock(append.new_index_blocks[i]);
    }
  }
  record_tab_.push_back(TRecordTabItem{append.image_offset, kRecordLive});
  LinkIndexInserts(indexes, append.record_no);
  stale_ = false;
}

void TTableIO::ModifyRecord(TFieldBuffers& buffers, int physical_position, TFlushMode flush,
                            const TMoveNotification& notify) {
  CheckWritable();
  const TFileLockGuard lock(file_io_);
  physical_position = CurrentPhysicalPosition(physical_position);
  CheckIndexTabs();
  const RecordRef ref = RecordList(PhysicalList())[static_cast<std::size_t>(physical_position)];
  // The image is rewritten where the record tab says it lies: a damaged item must never turn
  // that into a write over the fixed blocks or far past the end of the file.
  if (ref.DataOffset < kFirstFreeOffset ||
      std::int64_t{ref.DataOffset} + RecordSize() > file_io_.FileSize()) {
    RaiseDamaged("record " + std::to_string(ref.RecordNo) + " image at " +
                 std::to_string(ref.DataOffset) + " outside the file");
  }
  std::vector<std::uint8_t> image(static_cast<std::size_t>(RecordSize()), 0);
  file_io_.ReadAt(ref.DataOffset, image);
  const std::size_t count = std::min(buffers.Count(), field_defs_.Count());

  // A 0 in an auto-increment field keeps the stored value: the buffer of the table's
  // auto-increment field takes it, so that the uniqueness check and the index positions see
  // the key the record keeps. A value given raises LastAutoInc when it is above it.
  bool keep_auto_inc = false;
  if (auto_inc_field_ >= 0 && static_cast<std::size_t>(auto_inc_field_) < count) {
    TFieldBufferItem& item = buffers[static_cast<std::size_t>(auto_inc_field_)];
    if (item.Active && item.Buffer != nullptr && item.FieldSize >= 4 &&
        LoadInteger(item.Bytes()) == 0) {
      keep_auto_inc = true;
      const auto stored = image_.FieldIn(image, auto_inc_field_);
      file_io_.Codec().DecodeBuffer(stored.data(), item.Buffer, IsEncryptedField(auto_inc_field_),
                                    4);
    }
  }
  TImageEncoding encoding;
  std::int32_t last_auto_inc = header_.last_auto_inc;
  for (std::size_t i = 0; i < count; ++i) {
    const TFieldBufferItem& item = buffers[i];
    if (!item.Active || field_defs_[i].FieldType() != ftAutoInc || item.Buffer == nullptr ||
        item.FieldSize <= 0) {
      continue;
    }
    const std::int32_t given = item.FieldSize >= 4 ? LoadInteger(item.Bytes()) : 0;
    if (keep_auto_inc || given == 0) {
      encoding.keep_fields.push_back(static_cast<int>(i));  // the stored value stays
    } else {
      last_auto_inc = RaisedLastAutoInc(last_auto_inc, given);
    }
  }
  lists_.CheckUniqueForModify(buffers, physical_position);
  // Planning reads the record's stored key (to find its places in the lists), which the cache
  // then holds; the image changes below, so the cached fields go however the modify ends.
  const platform::TScopeGuard forget_keys([this, &ref] { key_cache_.Forget(ref.RecordNo); });
  const std::vector<TIndexLists::TMove> plan = lists_.PlanMoves(buffers, physical_position);

  // LastAutoInc first, then the BLOB areas (a value that outgrows its area goes to the end of
  // the file), then the record leaves its old place in the chains that move it, then its
  // image, then it is linked in at its new places. Stopped in between, the record is missing
  // from a chain or holds part of its new values, which the check names; no other record is
  // touched.
  stale_ = true;
  if (last_auto_inc != header_.last_auto_inc) {
    header_.last_auto_inc = last_auto_inc;
    EncodeTableHeaderState(header_, header_bytes_);
    WriteHeaderRun(header_bytes_, kLastAutoIncRun);
  }
  image_.Encode(buffers, image, encoding,
                [&](int field_no, TOptimBlobStream& value, std::span<std::uint8_t> header) {
                  blob_writer_.Rewrite(FieldCoding(field_no), value, header);
                });
  UnlinkIndexMoves(plan, ref.RecordNo);
  file_io_.WriteAt(ref.DataOffset, image);
  LinkIndexMoves(plan, ref.RecordNo);
  stale_ = false;
  lists_.Move(plan, notify);
  if (flush == TFlushMode::Flush) {
    file_io_.Flush();
  }
}

void TTableIO::DeleteRecord(int physical_position, TFlushMode flush) {
  CheckWritable();
  const TFileLockGuard lock(file_io_);
  physical_position = CurrentPhysicalPosition(physical_position);
  // The record's places in the index lists are found from its stored key before anything is
  // written: a key that cannot be read refuses the delete instead of leaving the lists
  // holding a record the file calls deleted.
  const std::vector<int> places = lists_.PlanRemove(physical_position);
  stale_ = true;
  MarkDeleted(RecordList(PhysicalList())[static_cast<std::size_t>(physical_position)].RecordNo);
  stale_ = false;
  // RemoveFromIndexes: the record leaves every list, in memory only.
  lists_.Remove(physical_position, places);
  if (flush == TFlushMode::Flush) {
    file_io_.Flush();
  }
}

void TTableIO::MarkDeleted(std::int32_t record_no) {
  const std::int64_t position = RecordTabItemFilePosition(record_no);
  std::array<std::uint8_t, kRecordTabItemSize> bytes{};
  file_io_.ReadAt(position, bytes);
  TRecordTabItem item = DecodeRecordTabItem(bytes);
  item.delete_flag = kRecordDeleted;
  EncodeRecordTabItem(item, bytes);
  file_io_.WriteAt(position, bytes);
}

}  // namespace database::storage
