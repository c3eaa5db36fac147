// The key searches of TIndexLists: a search key taken apart once, its comparison with stored
// keys, and the binary search over a list, which goes over copied chunk heads where the key
// source allows it.

#include "database/storage/index_lists.h"

#include <algorithm>
#include <cassert>

#include "database/storage/field_types.h"
#include "database/storage/key_compare.h"
#include "database/storage/key_value.h"

namespace database::storage {

namespace {

// The key `key` (a TPreparedKey) against a stored key whose field k (in index order, field
// number field_no) `stored_field(k, field_no)` gives: -1, 0 or 1, negated for a descending
// index.
template <class TKey, class TStoredField>
int CompareKeyFields(const TKey& key, TStoredField stored_field) {
  int result = 0;
  for (std::size_t k = 0; k < key.fields.size(); ++k) {
    const auto& field = key.fields[k];
    const std::span<const std::uint8_t> stored = stored_field(k, field.field_no);
    result = field.text ? CompareKeyText(field.collation, stored, key.match, key.case_insensitive)
                        : CompareKeyField(field.bytes, stored, key.match, key.case_insensitive,
                                          field.type);
    if (result != 0) {
      break;
    }
  }
  return key.descending ? -result : result;
}

// The binary search over the positions of a list of `size` records, `order_at(position)` giving
// the key against the record there (-1, 0 or 1). Which record of a run of equal keys an Any
// search stops at depends on the positions it probes, so every search settles where this one
// does.
template <class TOrderAt>
TSearchResult BinarySearch(std::size_t size, TKeyBound bound, TOrderAt order_at) {
  TSearchResult result;
  int lo = 0;
  int hi = static_cast<int>(size) - 1;
  while (lo <= hi) {
    const int mid = (lo + hi) / 2;
    const int order = order_at(static_cast<std::size_t>(mid));
    if (order == 0) {
      result = TSearchResult{mid, TSearchState::Equal};
      if (bound == TKeyBound::Any) {
        break;
      }
      // A bound search goes on towards the end of the run of equal keys it wants.
      if (bound == TKeyBound::First) {
        hi = mid - 1;
      } else {
        lo = mid + 1;
      }
      continue;
    }
    // Once an equal key was met, the probes beside it no longer move the result.
    if (!result.Found()) {
      result = TSearchResult{mid, order > 0 ? TSearchState::After : TSearchState::Before};
    }
    if (order > 0) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  return result;
}

}  // namespace

TIndexLists::TPreparedKey TIndexLists::PrepareKey(const TFieldBuffers& buffers, int index,
                                                  TKeyMatch match, int field_count) const {
  const TStoredIndexDef& def = index_defs_.Item(static_cast<std::size_t>(index));
  const std::size_t count =
      field_count > 0 ? std::min(def.Fields().size(), static_cast<std::size_t>(field_count))
                      : def.Fields().size();
  TPreparedKey key;
  key.index = static_cast<std::size_t>(index);
  key.match = match;
  key.case_insensitive = def.Options().Contains(tiCaseInsensitive);
  key.descending = def.Options().Contains(tiDescending);
  key.fields.resize(count);
  for (std::size_t k = 0; k < count; ++k) {
    TPreparedKey::TField& field = key.fields[k];
    field.field_no = def.Fields()[k];
    field.type = static_cast<std::size_t>(field.field_no) < buffers.Count()
                     ? buffers[static_cast<std::size_t>(field.field_no)].FieldType
                     : field_defs_[static_cast<std::size_t>(field.field_no)].FieldType();
    field.bytes = KeyBufferValue(buffers, field.field_no);
    field.text = ComparesAsText(field.type);
    if (field.text) {
      field.collation = platform::TCollationText(KeyValueText(field.bytes));
    }
  }
  return key;
}

int TIndexLists::CompareKey(const TPreparedKey& key, std::int32_t record_no) {
  crypto::TMemoryStream scratch;
  return CompareKeyFields(key, [&](std::size_t, int field_no) {
    return keys_.StoredKeyField(record_no, field_no, scratch);
  });
}

int TIndexLists::CompareChunkHead(const TPreparedKey& key, const TRecordList& list,
                                  std::size_t chunk, TChunkKeys& heads) {
  const std::int32_t record_no = list.ChunkHead(chunk);
  if (!heads.Holds(chunk, record_no)) {
    const TStoredIndexDef& def = index_defs_.Item(key.index);
    crypto::TMemoryStream scratch;
    for (std::size_t k = 0; k < def.Fields().size(); ++k) {
      const std::span<const std::uint8_t> stored =
          keys_.StoredKeyField(record_no, def.Fields()[k], scratch);
      const std::span<std::uint8_t> copy = heads.FieldToFill(chunk, k);
      // The cache gives a field at its stored width, which the copy has.
      assert(stored.size() == copy.size());
      std::copy_n(stored.begin(), std::min(stored.size(), copy.size()), copy.begin());
    }
    heads.Hold(chunk, record_no);
  }
  return CompareKeyFields(key, [&](std::size_t k, int) { return heads.Field(chunk, k); });
}

int TIndexLists::CompareKey(const TFieldBuffers& buffers, std::int32_t record_no, int index,
                            TKeyMatch match, int field_count) {
  return CompareKey(PrepareKey(buffers, index, match, field_count), record_no);
}

TSearchResult TIndexLists::SearchIndex(const TFieldBuffers& buffers, const TRecordList& list,
                                       int index, const TKeySearch& search) {
  return Search(PrepareKey(buffers, index, search.match, search.field_count), list, search.bound);
}

TSearchResult TIndexLists::Search(const TPreparedKey& key, const TRecordList& list,
                                  TKeyBound bound) {
  TChunkKeys* const heads = ChunkKeysFor(key, list);
  if (heads == nullptr) {
    return BinarySearch(list.size(), bound, [&](std::size_t position) {
      return CompareKey(key, list[position].RecordNo);
    });
  }
  // Each probe of the binary search over positions would read a record's key far away in
  // memory. The run of records whose keys equal the key is found instead over the chunk heads
  // and inside one chunk; the probes then need no key: a record before the run is below the
  // key, one after it above. The end of the run is looked for only when a probe needs it.
  const std::size_t size = list.size();
  const TBound first = size == 0 ? TBound{} : Bound(key, list, *heads, false);
  const bool found = first.order == 0;
  std::size_t end = first.position;  // the run ends before `end` (once known)
  bool end_known = !found;
  return BinarySearch(size, bound, [&](std::size_t position) {
    if (position < first.position) {
      return 1;
    }
    if (found && position == first.position) {
      return 0;
    }
    if (!end_known) {
      const std::size_t next = first.position + 1;
      end = next < size && CompareKey(key, list[next].RecordNo) == 0
                ? Bound(key, list, *heads, true).position
                : next;
      end_known = true;
    }
    return position < end ? 0 : -1;
  });
}

TChunkKeys* TIndexLists::ChunkKeysFor(const TPreparedKey& key, const TRecordList& list) {
  // A copy of a list (a cursor's) has chunks of its own.
  if (key.index >= chunk_keys_.size() || &list != &lists_[key.index + 1]) {
    return nullptr;
  }
  const TStoredIndexDef& def = index_defs_.Item(key.index);
  if (def.Fields().empty()) {
    return nullptr;
  }
  for (const std::int32_t field_no : def.Fields()) {
    if (!keys_.CachesKeyField(field_no)) {
      return nullptr;
    }
  }
  TChunkKeys& heads = chunk_keys_[key.index];
  if (!heads.IsSetUp()) {
    std::vector<std::size_t> widths;
    for (const std::int32_t field_no : def.Fields()) {
      const TStoredFieldDef& field = field_defs_[static_cast<std::size_t>(field_no)];
      widths.push_back(
          static_cast<std::size_t>(FieldStorageWidth(field.FieldType(), field.Size())));
    }
    heads.SetUp(std::move(widths), list.ChunkCount());
  }
  return &heads;
}

TIndexLists::TBound TIndexLists::Bound(const TPreparedKey& key, const TRecordList& list,
                                       TChunkKeys& heads, bool upper) {
  // A record lies before the bound while the key sorts after it (upper: or equals it). Each
  // step narrows [lo, hi); the search inside the chunk starts with the record at its hi where
  // the search over the chunks left it, so `order`, set with each hi, ends as the key against
  // the bound's record.
  const auto before = [upper](int order) { return upper ? order >= 0 : order > 0; };
  int order = -1;
  // The chunks whose first record lies before the bound.
  std::size_t lo = 0;
  std::size_t hi = list.ChunkCount();
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    const int here = CompareChunkHead(key, list, mid, heads);
    if (before(here)) {
      lo = mid + 1;
    } else {
      hi = mid;
      order = here;
    }
  }
  if (lo == 0) {
    return TBound{0, order};
  }
  // Inside the last of them, after its first record.
  const std::size_t chunk = lo - 1;
  const std::span<const RecordRef> records = list.Chunk(chunk);
  lo = 1;
  hi = records.size();
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    const int here = CompareKey(key, records[mid].RecordNo);
    if (before(here)) {
      lo = mid + 1;
    } else {
      hi = mid;
      order = here;
    }
  }
  return TBound{list.ChunkStart(chunk) + lo, order};
}

TIndexLists::TPreparedKey TIndexLists::PrepareStoredKey(int index, std::int32_t record_no) {
  const TStoredIndexDef& def = index_defs_.Item(static_cast<std::size_t>(index));
  TPreparedKey key;
  key.index = static_cast<std::size_t>(index);
  key.case_insensitive = def.Options().Contains(tiCaseInsensitive);
  key.descending = def.Options().Contains(tiDescending);
  key.fields.resize(def.Fields().size());
  key.owned.resize(def.Fields().size());
  crypto::TMemoryStream scratch;
  for (std::size_t k = 0; k < def.Fields().size(); ++k) {
    TPreparedKey::TField& field = key.fields[k];
    field.field_no = def.Fields()[k];
    field.type = field_defs_[static_cast<std::size_t>(field.field_no)].FieldType();
    const std::span<const std::uint8_t> stored =
        keys_.StoredKeyField(record_no, field.field_no, scratch);
    key.owned[k].assign(stored.begin(), stored.end());
    field.bytes = key.owned[k];
    field.text = ComparesAsText(field.type);
    if (field.text) {
      field.collation = platform::TCollationText(KeyValueText(field.bytes));
    }
  }
  return key;
}

}  // namespace database::storage
