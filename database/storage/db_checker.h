#pragma once
// The checker behind CheckDatabase: one pass over a database file that reports what is wrong
// and where, one finding per line. Each table is checked in order: its header and definitions,
// its record tab (every image inside the file, no two sharing bytes), each index chain against
// the record tab, and, where all of that is sound, the key order of every index list and each
// BLOB header with decodable data. Nothing it meets raises: a fault becomes a finding, and
// the parts that depend on a faulty one are skipped.
//
// Thread rules: one thread's, with a file reader of its own.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "database/storage/db_check.h"
#include "database/storage/table_header_format.h"

namespace database::storage {

class TDBFileIO;
class TRecordList;
class TTableIO;
struct RecordRef;
struct TIndexEntry;

class TChecker final {
 public:
  // `file_io` is open, its password (if any) verified, and outlives the checker.
  explicit TChecker(TDBFileIO& file_io);

  TCheckReport Run();

 private:
  void Find(const std::string& text);

  bool Inside(std::int64_t offset, std::int64_t length) const;
  // Walks a block chain of `item_count` items; returns the block offsets, or nothing after
  // reporting the first fault.
  std::optional<std::vector<std::int32_t>> WalkBlocks(const std::string& where, std::int64_t first,
                                                      std::size_t item_count,
                                                      std::size_t item_size);
  void CheckTable(std::int32_t t);
  // Table `t`'s header, or nothing after a finding.
  std::optional<TTableHeader> ReadHeader(std::int32_t t);
  // Every field type with a stored form, every index field inside the table.
  bool CheckDefinitions(const std::string& where, const TTableHeader& header);
  // The record tab's blocks, delete flags and images; `live` gets one flag per record unless
  // the tab itself cannot be read.
  bool CheckRecordTab(const std::string& where, const TTableHeader& header,
                      std::vector<bool>& live);
  bool CheckChain(const std::string& table_where, const TTableHeader& header,
                  const TIndexEntry& index, const std::vector<bool>& live);
  // With the structure sound: key order of every index list, BLOB headers and their data.
  void CheckContents(const std::string& where, const TTableHeader& header);
  // Neighbours in an index list (its chain as stored) must follow the comparison: a pair the
  // other way round is named with both keys, since a binary search over such a chain can miss
  // records (a chain ordered by another build or by a Windows with another sorting locale).
  void CheckKeyOrder(TTableIO& table, const TRecordList& list, int index, const std::string& where);
  void CheckBlobs(TTableIO& table, const RecordRef& ref, const std::string& where);

  TDBFileIO& io_;
  std::int64_t size_;
  TCheckReport report_;
};

}  // namespace database::storage
