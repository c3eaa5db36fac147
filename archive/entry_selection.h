#pragma once
// Which entries an entry search or an operation over entries selects: the prepared search
// (mask without drive, "/" separators, wildcards noted), the match of one entry against it
// (directory part unless recursing, whole name or file-name part against the mask, the
// attributes that exclude), and what a search reports about the entry it found.

#include <cstdint>
#include <string>

#include "archive/arc_base_archiver.h"

namespace archive {

// The search state for `file_mask`; `keep_drive` keeps a drive part in the mask (full paths
// with drive are stored).
TInternalSearchRec PrepareEntrySearch(const std::string& file_mask, std::int32_t search_attr,
                                      const std::string& exclusion_mask, bool keep_drive);

// Matches entries against one prepared search.
class TEntryMatcher final {
 public:
  // `search` must outlive the matcher.
  TEntryMatcher(const TInternalSearchRec& search, bool recurse);
  bool Matches(const TDirItem& entry) const;

 private:
  const TInternalSearchRec& search_;  // not owned
  bool recurse_;
  std::string mask_dir_;  // the mask's directory part, lower case, "\" separators
};

// What a search reports about `entry`; the handle is left as it is.
void DescribeEntry(const TDirItem& entry, TArcArchiveItem& item);

// `text` with every "/" turned into "\".
std::string WithBackslashes(std::string text);

}  // namespace archive
