#pragma once
// The table reader: the storage engine's view of one table of an open database. At its first
// Open it loads the table header, the field and index definitions, the whole record tab and
// the ordered lists of live records (the physical list and one list per index, built from the
// index chains); from then on it reads records into a cursor's field buffers and appends,
// modifies and deletes records, keeping the file, the record tab, the index chains, the table
// header and its lists in step. The database object owns one per table; cursors share it.
//
// Thread rules: one thread at a time. Its cursors share it and are used from one thread at a time
// (the program's, which the database object's users keep); its lists and definitions have no
// lock. Its file access runs under the file reader's critical section, so another table reader of
// the same database working on another thread never interleaves an operation with it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "crypto/memory_stream.h"
#include "database/storage/blob_area_writer.h"
#include "database/storage/field_buffers.h"
#include "database/storage/index_chain.h"
#include "database/storage/index_lists.h"
#include "database/storage/key_cache.h"
#include "database/storage/record_image.h"
#include "database/storage/record_list.h"
#include "database/storage/record_tab_format.h"
#include "database/storage/stored_defs.h"
#include "database/storage/table_header_format.h"

namespace database::storage {

class TDBFileIO;

using TRecordTabItems = std::vector<TRecordTabItem>;
using TIntegerAry = std::vector<std::int32_t>;

// Whether an append, modify or delete flushes the file once it is done.
enum class TFlushMode : std::uint8_t { Keep, Flush };

// Invariants while open (open count >= 1): the definitions, layout, header copy, record tab
// items and block offsets describe the table as this reader last read or wrote it; the lists
// hold every live record, the physical list in ascending record number, the list of index i in
// its key order. Closed: no definitions and no lists; the table number and the header copy
// survive. Points at the file reader, which must outlive it.
//
// The reader loads the table and keeps the order of its writes; each concept it uses has its
// own file: index_lists.h holds the lists in memory, searches them and plans where a record
// goes; record_image.h moves values between a record image and the field buffers;
// index_chain.h reads and relinks the chains on disk; key_cache.h keeps stored keys in memory;
// blob_area_writer.h writes BLOB areas. table_io.cpp loads the table and reads records,
// table_write.cpp appends, modifies and deletes, table_index.cpp carries those writes into the
// index chains.
class TTableIO final : private TStoredKeySource {
 public:
  explicit TTableIO(TDBFileIO& file_io);
  ~TTableIO() override;
  TTableIO(const TTableIO&) = delete;
  TTableIO& operator=(const TTableIO&) = delete;

  void SetTableName(std::string name) { table_name_ = std::move(name); }
  const std::string& TableName() const { return table_name_; }
  std::int32_t TableNo() const { return table_no_; }

  // Loads the table when the open count is 0 (under the file lock), then counts. Raises "Table
  // '%s' not found", "General error" (a field type without a width), "Database file is
  // damaged" (counts, offsets or chains that cannot be), leaving the count at 0.
  void Open();
  // Counts down; at 0 the definitions and lists go. Never below 0.
  void Close();

  const TStoredFieldDefs& FieldDefs() const { return field_defs_; }
  const TStoredIndexDefs& IndexDefs() const { return index_defs_; }
  std::int32_t RecordSize() const { return image_.Size(); }
  // Entry i: the byte position of field i in a record image.
  const TIntegerAry& FieldOffsets() const { return image_.FieldOffsets(); }
  const TTableHeader& Header() const { return header_; }

  // The database's encryption flag and a processing mode of 0.
  bool IsEncryptedField(int field_no) const { return image_.IsEncryptedField(field_no); }
  // The database's compression flag, a BLOB type and a processing mode of 0.
  bool IsCompressedField(int field_no) const { return image_.IsCompressedField(field_no); }
  // The first index with tiPrimary, or -1.
  std::int32_t PrimaryIndexNo() const;

  // The list `list`; raises "General error" for a list the table does not have.
  const TRecordList& RecordList(TListId list) const { return lists_.List(list); }

  // Reads the record at `position` of `list` into the active items of `buffers`; BLOB items
  // only learn where their value lies. Inactive items are left untouched.
  void ReadRecord(TFieldBuffers& buffers, const TRecordList& list, int position);
  // Appending, modifying and deleting first bring the reader up to date when another process
  // changed the table's header meanwhile (see BringUpToDate), and write in an order that
  // leaves the file sound wherever a crash or a failed write stops them: the record being
  // written is then either absent or, counted but not yet in every chain, named by the check.
  //
  // Adds a record from `buffers`. Raises "Invalid unique field value '%s'" before anything is
  // written; writes an auto-increment value it gives into the buffer, and zeroes the bytes
  // after the text in text buffers.
  void AppendRecord(TFieldBuffers& buffers, TFlushMode flush,
                    const TInsertNotification& notify = {});
  // Rewrites the record at `physical_position` of the physical list from `buffers`. A 0 in the
  // auto-increment buffer keeps the stored value, which the buffer then takes. Raises "Record
  // %s was deleted by another process" when a reload no longer finds the record.
  void ModifyRecord(TFieldBuffers& buffers, int physical_position, TFlushMode flush,
                    const TMoveNotification& notify = {});
  // Marks the record at `physical_position` deleted and drops it from every list. Raises as
  // ModifyRecord when the record is gone.
  void DeleteRecord(int physical_position, TFlushMode flush);
  // The physical-list position of the record at `position` of `list`, or -1.
  int PhysicalPosition(const TRecordList& list, int position) const {
    return lists_.PhysicalPosition(list, position);
  }
  // The live records in the key order of index `index` (equal keys by record number), as
  // the stored keys give it whatever the chain on disk says.
  TRecordList KeyOrder(int index) { return lists_.KeyOrder(index); }
  // The position in list `to` of the record at `position` of list `from`, or -1.
  int MapPosition(TListId from, int position, TListId to) {
    return lists_.MapPosition(from, position, to);
  }
  // The decoded stored bytes of field `field_no` of record `record_no` (a BLOB field: its
  // value). Takes no file lock.
  void ReadFieldOfRecord(crypto::TMemoryStream& target, std::int32_t record_no, int field_no);

  // The key in `buffers` against record `record_no` over the first `field_count` key fields
  // of index `index` (0: all): -1, 0 or 1.
  int CompareKey(const TFieldBuffers& buffers, std::int32_t record_no, int index, TKeyMatch match,
                 int field_count) {
    return lists_.CompareKey(buffers, record_no, index, match, field_count);
  }
  // The binary search for the key in `buffers` over `list`, a list in the key order of index
  // `index` (an index list or a cursor's copy of one); with a bound, the first or last of
  // equal keys (SearchIndexBound).
  TSearchResult SearchIndex(const TFieldBuffers& buffers, const TRecordList& list, int index,
                            const TKeySearch& search = {}) {
    return lists_.SearchIndex(buffers, list, index, search);
  }

 private:
  friend class TTableIOInspector;  // tests look at the loaded state through it

  void LoadTable();
  void LoadFieldDefs();
  void LoadIndexDefs();
  void LoadRecordTab();
  // Builds every list afresh from the record tab and the chains.
  void LoadLists();
  void CreateChains();
  void FindAutoIncField();
  void ClearLoaded();

  void CheckWritable() const;
  void CheckIndexTabs() const;
  // Under the file lock, before a write: when another process sharing the file changed the
  // table's header since this reader last read or wrote it (records appended, auto-increment
  // values given, chain heads moved), or when a write of this reader failed half-way, the
  // header, the record tab and every list are read again, so that record numbers, chain links
  // and end-of-file positions are taken from the file as it is now.
  void BringUpToDate();
  void ReloadState();
  // Under the file lock, before a modify or delete: the physical-list position, after
  // BringUpToDate, of the record now at `physical_position`. Raises "General error" for a
  // position outside the list, and "Record %s was deleted by another process" when the record
  // is no longer there.
  int CurrentPhysicalPosition(int physical_position);
  void WriteWholeHeader();
  // Writes `run` of the header bytes `bytes` to the table's header in the file.
  void WriteHeaderRun(std::span<const std::uint8_t, kTableHeaderSize> bytes,
                      const TTableHeaderRun& run);
  std::int64_t RecordTabItemFilePosition(std::int32_t record_no) const;
  void MarkDeleted(std::int32_t record_no);
  // The one rule of a value given to an auto-increment field, on append and modify alike: it
  // raises LastAutoInc when it is above it.
  static std::int32_t RaisedLastAutoInc(std::int32_t last_auto_inc, std::int32_t given);

  // The index side of an append: where the record goes in every index (its lists' plan) and
  // the chain node it gets there, decided before anything is written.
  struct TIndexInsert {
    TIndexLists::TInsert place;
    TIndexTabItem item;  // the new record's own node (its successor in the chain)
  };
  std::vector<TIndexInsert> PlanIndexInserts(const TFieldBuffers& buffers, std::int32_t record_no);
  // Everything an append adds and changes, decided before its first write.
  struct TAppend {
    std::int32_t record_no = 0;
    std::int64_t end = 0;    // the file's size before the append: where `tail` goes
    bool new_block = false;  // the record opens a new record tab block and index tab blocks
    std::int32_t image_offset = 0;
    std::vector<std::uint8_t> tail;  // every byte added past the end, in file order
    TNewBlobAreas areas;
    std::vector<TIndexInsert> indexes;
    std::vector<std::int32_t> new_index_blocks;  // one per index when `new_block`
    TTableHeader next;                           // the header once the record is in
    bool whole_header = false;  // more than the state run changes (index tabs, a chain head)
  };
  // The plan of appending `buffers` (auto-increment values filled in): reads, encodes and
  // raises, but writes nothing.
  TAppend PlanAppend(TFieldBuffers& buffers);
  // The append's writes in their order, then the reader's own state.
  void WriteAppend(TAppend& append);
  // Links the new record behind its predecessor in each index whose chain head stays.
  void LinkIndexInserts(const std::vector<TIndexInsert>& plan, std::int32_t record_no);
  // The last step of an append, in memory: the record joins every list, with the insert
  // notifications.
  void InsertIntoIndexes(const std::vector<TIndexInsert>& plan, const RecordRef& ref,
                         const TInsertNotification& notify);
  // RepositionInIndexes, on disk, around the rewrite of the image: the record leaves the chain
  // of every index it leaves its place in...
  void UnlinkIndexMoves(const std::vector<TIndexLists::TMove>& plan, std::int32_t record_no);
  // ...and is linked in at its new place in each of those chains.
  void LinkIndexMoves(const std::vector<TIndexLists::TMove>& plan, std::int32_t record_no);
  TFieldCoding FieldCoding(int field_no) const { return image_.FieldCoding(field_no); }
  // TStoredKeySource: the stored bytes of key field `field_no` of record `record_no`, from the
  // key cache when it holds them, else read into `scratch`.
  std::span<const std::uint8_t> StoredKeyField(std::int32_t record_no, int field_no,
                                               crypto::TMemoryStream& scratch) override;
  bool CachesKeyField(int field_no) const override { return key_cache_.Caches(field_no); }
  void SetUpKeyCache();
  // The decoded stored bytes of field `field_no` of the record image at `data_offset`.
  void ReadFieldAt(crypto::TMemoryStream& target, std::int32_t data_offset, int field_no);
  // ReadFieldOfRecord for a key comparison: a record this reader knows has its image where its
  // record tab item in memory says (an image never moves while its record lives), so only
  // records appended elsewhere since the load need their item read from the file.
  void ReadKeyField(crypto::TMemoryStream& target, std::int32_t record_no, int field_no);

  TDBFileIO& file_io_;  // not owned; outlives the table reader
  int open_count_ = 0;
  std::string table_name_;
  std::int32_t table_no_ = -1;
  TStoredFieldDefs field_defs_;
  TStoredIndexDefs index_defs_;
  TRecordImage image_{file_io_, field_defs_};  // the record layout and its codec
  std::int32_t auto_inc_field_ = -1;
  std::array<std::uint8_t, kTableHeaderSize> header_bytes_{};  // as last read or written
  TTableHeader header_;                                        // decoded from header_bytes_
  TRecordTabItems record_tab_;                                 // item k: record number k
  TIntegerAry record_tab_blocks_;                              // absolute offsets, in chain order
  std::vector<TIndexChain> chains_;                            // per index
  TIndexLists lists_{field_defs_, index_defs_, *this};         // empty while closed
  TKeyCache key_cache_;                   // caches nothing when keys are read from the file
  std::vector<std::uint8_t> read_image_;  // ReadRecord's scratch copy of one record image
  TBlobAreaWriter blob_writer_;
  // True from the first write of an append, modify or delete until its last: a write that
  // failed leaves the in-memory copies behind the file, and the next write reloads them.
  bool stale_ = false;
};

}  // namespace database::storage
