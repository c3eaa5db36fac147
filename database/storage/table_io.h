#pragma once
// The table reader: the storage engine's view of one table of an open database. At its first
// Open it loads the table header, the field and index definitions, the whole record tab and
// the ordered lists of live records (the physical list and one list per index, built from the
// index chains); from then on it reads records into a cursor's field buffers and appends,
// modifies and deletes records, keeping the file, the record tab, the index chains, the table
// header and its lists in step. The database object owns one per table; cursors share it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "crypto/memory_stream.h"
#include "database/storage/blob_area_writer.h"
#include "database/storage/field_buffers.h"
#include "database/storage/index_chain.h"
#include "database/storage/key_cache.h"
#include "database/storage/record_list.h"
#include "database/storage/record_tab_format.h"
#include "database/storage/stored_defs.h"
#include "database/storage/table_header_format.h"

namespace database::storage {

class TDBFileIO;
class TOptimBlobStream;

using TRecordTabItems = std::vector<TRecordTabItem>;
using TIntegerAry = std::vector<std::int32_t>;

// Sent during an append: once with (PhysicalList(), -1, ref) after the record joined the
// physical list, then per index i with (IndexList(i), position it is about to take, ref).
using TInsertNotification = std::function<void(TListId list, int position, const RecordRef& ref)>;
// Sent during a modify, per index whose list position of the record changes, before the move.
using TMoveNotification = std::function<void(TListId list, int old_position, int new_position)>;

// Whether an append, modify or delete flushes the file once it is done.
enum class TFlushMode : std::uint8_t { Keep, Flush };

// Outcome of a binary search over an index-ordered list. state 0: position holds an equal
// key; -1: the key sorts before the record at position; 1: after it; -2: the list is empty
// (position -1).
struct TSearchResult {
  int position = -1;
  int state = -2;
};

// Invariants while open (open count >= 1): the definitions, layout, header copy, record tab
// items and block offsets describe the table as this reader last read or wrote it; the
// physical list holds every live record in ascending record number, the list of index i the
// live records in its key order. Closed: no definitions and no lists; the table number and
// the header copy survive. Points at the file reader, which must outlive it.
//
// The reader is the facade of the table's operations; each concept it uses has its own file:
// index_chain.h reads and relinks the chains on disk, key_cache.h keeps stored keys in
// memory, key_compare.h orders one key field, key_text.h formats keys for messages,
// blob_area_writer.h writes BLOB areas and record_list.h names the lists. table_io.cpp loads
// the table and reads records, table_index.cpp searches the index lists and plans where a
// record goes in them, and table_write.cpp appends, modifies and deletes.
class TTableIO final {
 public:
  explicit TTableIO(TDBFileIO& file_io);
  ~TTableIO();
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
  int OpenCount() const { return open_count_; }

  const TStoredFieldDefs& FieldDefs() const { return field_defs_; }
  const TStoredIndexDefs& IndexDefs() const { return index_defs_; }
  std::int32_t RecordSize() const { return record_size_; }
  const TIntegerAry& FieldOffsets() const { return field_offsets_; }
  std::int32_t AutoIncFieldNo() const { return auto_inc_field_; }
  const TTableHeader& Header() const { return header_; }
  std::span<const std::uint8_t, kTableHeaderSize> HeaderBytes() const { return header_bytes_; }
  const TRecordTabItems& RecordTabItems() const { return record_tab_; }
  const TIntegerAry& RecordTabBlocks() const { return record_tab_blocks_; }
  const TIntegerAry& IndexTabBlocks(int index) const {
    return chains_.at(static_cast<std::size_t>(index)).Blocks();
  }

  // The database's encryption flag and a processing mode of 0.
  bool IsEncryptedField(int field_no) const;
  // The database's compression flag, a BLOB type and a processing mode of 0.
  bool IsCompressedField(int field_no) const;
  // The first index with tiPrimary, or -1.
  std::int32_t PrimaryIndexNo() const;

  // The list `list`, built first when absent (reading the record tab again).
  const TRecordList& RecordList(TListId list);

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
  void ModifyRecord(TFieldBuffers& buffers, int physical_position,
                    const TMoveNotification& notify = {}, TFlushMode flush = TFlushMode::Keep);
  // Marks the record at `physical_position` deleted and drops it from every list. Raises as
  // ModifyRecord when the record is gone.
  void DeleteRecord(int physical_position, TFlushMode flush);
  // The physical-list position of the record at `position` of `list`, or -1.
  int PhysicalPosition(const TRecordList& list, int position);
  // The decoded stored bytes of field `field_no` of record `record_no` (a BLOB field: its
  // value). Takes no file lock.
  void ReadFieldOfRecord(crypto::TMemoryStream& target, std::int32_t record_no, int field_no);

  // Key comparison, -1, 0 or 1: the key value against a stored value of the same type.
  static int CompareKeyField(std::span<const std::uint8_t> key,
                             std::span<const std::uint8_t> stored, bool partial,
                             bool case_insensitive, std::uint8_t field_type);
  // The key in `buffers` against record `record_no` over the first `field_count` key fields
  // of index `index` (0: all).
  int CompareKey(const TFieldBuffers& buffers, std::int32_t record_no, int index, bool partial,
                 int field_count);
  // The key of CompareKey taken apart once for the many comparisons of a search.
  struct TSearchKey;
  TSearchKey PrepareSearchKey(const TFieldBuffers& buffers, int index, bool partial,
                              int field_count) const;
  int CompareKey(const TSearchKey& key, std::int32_t record_no);
  TSearchResult SearchIndex(const TFieldBuffers& buffers, const TRecordList& list, bool partial,
                            int field_count, int index);
  // As SearchIndex, but on equal keys goes on to the first (`first`) or last equal key.
  TSearchResult SearchIndexBound(const TFieldBuffers& buffers, const TRecordList& list,
                                 bool partial, int field_count, bool first, int index);
  int FindInsertPosition(const TFieldBuffers& buffers, int index);
  void CheckUniqueForAppend(const TFieldBuffers& buffers);
  void CheckUniqueForModify(const TFieldBuffers& buffers, int physical_position);
  // The position in list `to` of the record at `position` of list `from`, or -1.
  int MapPosition(TListId from, int position, TListId to);
  // The position in `list` of the record at `position` of index `index`'s list, or -1.
  int PositionInList(int index, int position, const TRecordList& list);

 private:
  void LoadTable();
  void LoadFieldDefs();
  void LoadIndexDefs();
  void LoadRecordTab();
  // Builds every list afresh from the record tab and the chains.
  void LoadLists();
  void LoadList(TListId list);
  void CreateChains();
  void ComputeRecordLayout();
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
  // The physical-list position of record `record_no` after BringUpToDate; raises "Record %s
  // was deleted by another process" when it is no longer there.
  int PhysicalPositionOfRecord(std::int32_t record_no);
  // Under the file lock, before a modify or delete: the physical-list position, after
  // BringUpToDate, of the record now at `physical_position`. Raises "General error" for a
  // position outside the list, and as PhysicalPositionOfRecord.
  int CurrentPhysicalPosition(int physical_position);
  void WriteWholeHeader();
  // Writes `run` of the header bytes `bytes` to the table's header in the file.
  void WriteHeaderRun(std::span<const std::uint8_t, kTableHeaderSize> bytes,
                      const TTableHeaderRun& run);
  std::int64_t RecordTabItemFilePosition(std::int32_t record_no) const;
  void MarkDeleted(std::int32_t record_no);
  // Where a new record goes in one index: its list position and the chain item it gets.
  struct TIndexInsert {
    int position = 0;
    TIndexTabItem item;                    // the new record's own node (its successor in the chain)
    std::int32_t predecessor = kChainEnd;  // record whose node is relinked to it; -1: none
  };
  // Decides, before anything is written, where record `record_no` goes in every index.
  std::vector<TIndexInsert> PlanIndexInserts(const TFieldBuffers& buffers, std::int32_t record_no);
  // Links the new record behind its predecessor in each index whose chain head stays.
  void LinkIndexInserts(const std::vector<TIndexInsert>& plan, std::int32_t record_no);
  // In memory only: the record joins every list, with the insert notifications.
  void InsertIntoIndexLists(const std::vector<TIndexInsert>& plan, const RecordRef& ref,
                            const TInsertNotification& notify);
  // Where a modified record moves in one index: old and new list positions (equal: it stays).
  struct TIndexMove {
    int old_position = -1;                     // -1: the record is not in this index's list
    int new_position = -1;                     // counted in the list that still holds the record
    int insert_at = -1;                        // its position once it has left the list
    std::int32_t old_predecessor = kChainEnd;  // record before it at its old place; -1: head
    std::int32_t new_predecessor = kChainEnd;  // record before it at its new place; -1: head
    bool Moves() const { return old_position >= 0 && new_position != old_position; }
  };
  std::vector<TIndexMove> PlanIndexMoves(const TFieldBuffers& buffers, int physical_position);
  // Takes the record out of the chain of every index it leaves its place in.
  void UnlinkIndexMoves(const std::vector<TIndexMove>& plan, std::int32_t record_no);
  // Links it in at its new place in each of those chains.
  void LinkIndexMoves(const std::vector<TIndexMove>& plan, std::int32_t record_no);
  void MoveInIndexLists(const std::vector<TIndexMove>& plan, const TMoveNotification& notify);
  void RemoveFromIndexes(int physical_position);
  TRecordList& List(TListId list);
  TBlobCoding BlobCoding(int field_no) const {
    return TBlobCoding{IsCompressedField(field_no), IsEncryptedField(field_no)};
  }
  // The stored bytes of key field `field_no` of record `record_no`, from the key cache when it
  // holds them, else read into `scratch`.
  std::span<const std::uint8_t> StoredKeyField(std::int32_t record_no, int field_no,
                                               crypto::TMemoryStream& scratch);
  void SetUpKeyCache();

  TDBFileIO& file_io_;  // not owned; outlives the table reader
  int open_count_ = 0;
  std::string table_name_;
  std::int32_t table_no_ = -1;
  TStoredFieldDefs field_defs_;
  TStoredIndexDefs index_defs_;
  std::int32_t record_size_ = 0;  // bytes of a record image
  TIntegerAry field_offsets_;     // entry i: byte position of field i in the image
  std::int32_t auto_inc_field_ = -1;
  std::array<std::uint8_t, kTableHeaderSize> header_bytes_{};  // as last read or written
  TTableHeader header_;                                        // decoded from header_bytes_
  TRecordTabItems record_tab_;                                 // item k: record number k
  TIntegerAry record_tab_blocks_;                              // absolute offsets, in chain order
  std::vector<TIndexChain> chains_;                            // per index
  std::vector<std::unique_ptr<TRecordList>> lists_;  // by TListId::Slot(); null until loaded
  TKeyCache key_cache_;                   // caches nothing when keys are read from the file
  std::vector<std::uint8_t> read_image_;  // ReadRecord's scratch copy of one record image
  TBlobAreaWriter blob_writer_;
  // True from the first write of an append, modify or delete until its last: a write that
  // failed leaves the in-memory copies behind the file, and the next write reloads them.
  bool stale_ = false;
};

}  // namespace database::storage
