#pragma once
// The lists of an open table in memory: the physical list and one list per index, with the key
// searches over them, the uniqueness checks, and the planning of where a record goes in every
// index when it is appended, moved by a modify or removed. It touches no file: the stored keys
// it compares come from a TStoredKeySource (the table reader, which reads them from the file or
// its key cache). While the source caches the keys, it keeps a copy of the key heading each
// chunk of an index list, so that a search reads keys far away in memory only inside one chunk.
// The table reader owns one and applies each plan once the file holds it.
//
// Thread rules: one thread at a time (its table reader's); no lock of its own.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "crypto/memory_stream.h"
#include "database/storage/chunk_keys.h"
#include "database/storage/field_buffers.h"
#include "database/storage/key_compare.h"
#include "database/storage/record_list.h"
#include "database/storage/stored_defs.h"
#include "platform/collation.h"

namespace database::storage {

// Sent during an append: once with (PhysicalList(), -1, ref) after the record joined the
// physical list, then per index i with (IndexList(i), position it is about to take, ref).
using TInsertNotification = std::function<void(TListId list, int position, const RecordRef& ref)>;
// Sent during a modify, per index whose list position of the record changes, before the move.
using TMoveNotification = std::function<void(TListId list, int old_position, int new_position)>;

// Where the outcome of a key search leaves the key against the list.
enum class TSearchState : std::uint8_t {
  EmptyList,  // the list holds nothing; position -1
  Before,     // no equal key; the key sorts before the record at position
  After,      // no equal key; the key sorts after the record at position
  Equal,      // the record at position has an equal key
};

struct TSearchResult {
  int position = -1;
  TSearchState state = TSearchState::EmptyList;
  bool Found() const { return state == TSearchState::Equal; }
  // Where the key would go in the list: after an equal or smaller record, else before.
  int InsertionPoint() const {
    return state == TSearchState::EmptyList ? 0
           : state == TSearchState::Before  ? position
                                            : position + 1;
  }
};

// Which record of a run of equal keys a search settles on: the one at which the binary search
// first meets an equal key, or the first or last of the run (the bound searches).
enum class TKeyBound : std::uint8_t { Any, First, Last };

struct TKeySearch {
  TKeyMatch match = TKeyMatch::Whole;
  int field_count = 0;  // the first n key fields; 0: all of them
  TKeyBound bound = TKeyBound::Any;
};

// Where the stored key values come from.
class TStoredKeySource {
 public:
  virtual ~TStoredKeySource() = default;
  // The decoded stored bytes of field `field_no` of record `record_no`, valid until the next
  // call; `scratch` may hold them.
  virtual std::span<const std::uint8_t> StoredKeyField(std::int32_t record_no, int field_no,
                                                       crypto::TMemoryStream& scratch) = 0;
  // Whether StoredKeyField gives field `field_no` from memory that nobody else can change: the
  // bytes a record stores there then change only through its own modify, so a copy of them
  // may stand in for them until then.
  virtual bool CachesKeyField(int /*field_no*/) const { return false; }
};

// Invariants while loaded: list slot 0 holds the live records in ascending record number, slot
// i + 1 the live records of index i in its key order. A slot of chunk_keys_[i] that holds a
// record's key holds what the record stores, and the record has headed the slot's chunk since
// it was copied: a record that joins or leaves a chunk's head forgets the chunk's copy, and a
// record's key changes only in a modify, whose planning takes the record out of every index list
// and puts it back, or, where it keeps its place, forgets the copy of the chunk it heads (the key
// source caching the fields, no one else changes them). Points at the
// definitions and the key source, which must outlive it (the table reader owns all three).
class TIndexLists final {
 public:
  TIndexLists(const TStoredFieldDefs& field_defs, const TStoredIndexDefs& index_defs,
              TStoredKeySource& keys)
      : field_defs_(field_defs), index_defs_(index_defs), keys_(keys) {}

  // Takes the lists of a load: the physical list, then one per index.
  void Assign(TRecordList physical, std::vector<TRecordList> index_lists);
  void Clear();

  // The list `list`; raises "General error" for a list the table does not have.
  const TRecordList& List(TListId list) const;

  // The key in `buffers` against record `record_no` over the first `field_count` key fields
  // of index `index` (0: all): -1, 0 or 1, negated for a descending index.
  int CompareKey(const TFieldBuffers& buffers, std::int32_t record_no, int index, TKeyMatch match,
                 int field_count);
  // The binary search of `list`, a list in the key order of index `index`.
  TSearchResult SearchIndex(const TFieldBuffers& buffers, const TRecordList& list, int index,
                            const TKeySearch& search = {});
  // Raise "Invalid unique field value '%s'" when a primary or unique index holds the key of
  // `buffers` already (for a modify: in another record than the one at `physical_position`).
  void CheckUniqueForAppend(const TFieldBuffers& buffers);
  void CheckUniqueForModify(const TFieldBuffers& buffers, int physical_position);

  // The position in list `to` of the record at `position` of list `from`, or -1. An index
  // list is searched by the record's stored key (which must still be the one the list was
  // ordered by: a modify maps before it writes the new image).
  int MapPosition(TListId from, int position, TListId to);
  // The live records (the physical list) in the key order of index `index`, records of equal
  // keys in ascending record number: the order a chain of that index must have. Reads every
  // record's stored key once, then compares as a sort does.
  TRecordList KeyOrder(int index);
  // The physical-list position of the record at `position` of `list` (any list of RecordRef),
  // or -1.
  int PhysicalPosition(const TRecordList& list, int position) const;
  // The physical-list position of record `record_no`, or -1.
  int PhysicalPositionOfRecord(std::int32_t record_no) const;

  // Where a new record goes in one index.
  struct TInsert {
    int position = 0;               // its place in the index list
    std::int32_t predecessor = -1;  // the record before it there; -1: it heads the list
  };
  std::vector<TInsert> PlanInserts(const TFieldBuffers& buffers);
  // The record joins the end of the physical list and every index list at its planned place,
  // with the insert notifications.
  void Insert(const std::vector<TInsert>& plan, const RecordRef& ref,
              const TInsertNotification& notify);

  // Where a modified record moves in one index: old and new list positions (equal: it stays).
  struct TMove {
    int old_position = -1;              // -1: the record is not in this index's list
    int new_position = -1;              // counted in the list that still holds the record
    int insert_at = -1;                 // its position once it has left the list
    std::int32_t old_predecessor = -1;  // record before it at its old place; -1: head
    std::int32_t new_predecessor = -1;  // record before it at its new place; -1: head
    bool Moves() const { return old_position >= 0 && new_position != old_position; }
  };
  std::vector<TMove> PlanMoves(const TFieldBuffers& buffers, int physical_position);
  void Move(const std::vector<TMove>& plan, const TMoveNotification& notify);
  // Where the record at `physical_position` lies in each index list (-1: not there). Reads
  // its stored key, so a delete plans before it writes anything.
  std::vector<int> PlanRemove(int physical_position);
  // The record at `physical_position` leaves every list, from the places PlanRemove gave.
  void Remove(int physical_position, const std::vector<int>& index_positions);
  void Remove(int physical_position) { Remove(physical_position, PlanRemove(physical_position)); }

 private:
  friend class TTableIOInspector;  // tests ask for insert positions through it

  // Where a record with the key in `buffers` goes in the list of index `index`: right after the
  // equal key the search stops at, which decides the chain order of equal keys.
  int FindInsertPosition(const TFieldBuffers& buffers, int index);

  // A search key taken apart once for the many comparisons of a search.
  struct TPreparedKey {
    struct TField {
      int field_no = 0;
      std::uint8_t type = 0;
      std::span<const std::uint8_t> bytes;  // the key value in the caller's buffers
      bool text = false;
      platform::TCollationText collation;  // of a text field: its text, scanned once
    };
    std::vector<TField> fields;  // the compared key fields, in index order
    // A key read from a stored record owns its values here (the fields' bytes point into it).
    std::vector<std::vector<std::uint8_t>> owned;
    std::size_t index = 0;  // the index whose key this is
    TKeyMatch match = TKeyMatch::Whole;
    bool case_insensitive = false;
    bool descending = false;
  };
  TPreparedKey PrepareKey(const TFieldBuffers& buffers, int index, TKeyMatch match,
                          int field_count) const;
  int CompareKey(const TPreparedKey& key, std::int32_t record_no);
  TSearchResult Search(const TPreparedKey& key, const TRecordList& list, TKeyBound bound);
  // The copied chunk heads a search of `list` for `key` may use: only the list of the key's
  // index itself, while the key source caches every field of that index; else null.
  TChunkKeys* ChunkKeysFor(const TPreparedKey& key, const TRecordList& list);
  // The key against the first record of chunk `chunk` of `list`, from its copy in `heads`
  // (copied first when `heads` does not hold it).
  int CompareChunkHead(const TPreparedKey& key, const TRecordList& list, std::size_t chunk,
                       TChunkKeys& heads);
  struct TBound {
    std::size_t position = 0;  // in the list
    int order = -1;            // the key against the record there; -1 also when there is none
  };
  // The first record of `list` whose key is not below `key` (`upper`: above it), in a list in
  // key order: its chunk found over the heads, then inside it.
  TBound Bound(const TPreparedKey& key, const TRecordList& list, TChunkKeys& heads, bool upper);
  // Every change of an index list goes through these two, which keep its copied chunk heads
  // in step with its chunks and forget the copy of a head that changes.
  void InsertAt(TListId list, std::size_t position, const RecordRef& ref);
  void EraseAt(TListId list, std::size_t position);
  // The record at `position` of `list` keeps its place but may take a new key: the copy of
  // the chunk head it may be goes.
  void ForgetHeadAt(TListId list, std::size_t position);
  // The key of index `index` as record `record_no` stores it.
  TPreparedKey PrepareStoredKey(int index, std::int32_t record_no);
  // Where a record was lately seen in a list, or may be: a guess that IndexPositionOfRecord
  // checks (the record must be at that position) before it searches.
  struct TPlace {
    std::int32_t record_no = -1;
    std::size_t position = 0;
  };
  // The position of record `record_no` in the list of index `index`, or -1; `hint` is one more
  // guess.
  int IndexPositionOfRecord(int index, std::int32_t record_no, TPlace hint);
  // The same by a search of `list` (that index's) for the record's stored key.
  int SearchPositionOfRecord(const TRecordList& list, int index, std::int32_t record_no);
  // Whether a record with the key in `buffers` can go only where the record at `position`
  // (< size) of the list of index `index` is: the key sorts strictly between the keys of that
  // record's neighbours. No other record of the list then has an equal key, and leaving the
  // list and going back by a search puts the record at the same place, so neither search is
  // needed.
  bool KeyFitsAt(const TFieldBuffers& buffers, int index, std::size_t position);
  bool IsUnique(std::size_t index) const;
  TRecordList& MutableList(TListId list);

  const TStoredFieldDefs& field_defs_;  // not owned; the table reader's
  const TStoredIndexDefs& index_defs_;  // not owned; the table reader's
  TStoredKeySource& keys_;              // not owned; the table reader
  std::vector<TRecordList> lists_;      // by TListId::Slot(); empty while not loaded
  // Guesses: `mapped_` is the last record a caller mapped from a list position to its physical
  // one (its list may be a cursor's copy, whose positions are mostly the index list's);
  // `found_`, by slot, the last answer there.
  mutable TPlace mapped_;
  std::vector<TPlace> found_;
  // By index: its list's chunk heads, set up by the first search that may use them.
  std::vector<TChunkKeys> chunk_keys_;
};

}  // namespace database::storage
