/*
 * Turns a caller's file mask into a search record and tests directory entries against it.
 * PrepareEntrySearch drops the drive part and uses '/' separators. TEntryMatcher computes the
 * mask's directory part once, so each Matches call converts only the entry's name before running
 * MatchesMask and the attribute filter. DescribeEntry copies names, sizes and header fields into
 * the reported item.
 */
#include "archive/entry_selection.h"

#include <algorithm>

#include "archive/entry_path.h"
#include "archive/local_header_format.h"
#include "archive/mask_match.h"

namespace archive {
namespace {

// An entry is rejected if it has any of these bits that search_attr lacks; other bits, such as the
// archive bit 0x20, never reject. Example: attributes 0x30 with search_attr 0x20 give 0x30 & 0x1E
// & ~0x20 = 0x10, so the entry is excluded.
constexpr std::uint32_t kAttrNeverExcluding = 0x1E;  // hidden, system, volume, directory

// Removes a single trailing '/' or '\', so "a/b/" becomes "a/b" but "a//" only becomes "a/".
std::string StripTrailingSeparator(const std::string& name) {
  if (!name.empty() && (name.back() == '/' || name.back() == '\\')) {
    return name.substr(0, name.size() - 1);
  }
  return name;
}

// Only A-Z change, so the directory comparison ignores case for ASCII letters alone.
std::string LowerAscii(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
  }
  return text;
}

}  // namespace

std::string WithBackslashes(std::string text) {
  std::replace(text.begin(), text.end(), '/', '\\');
  return text;
}

TInternalSearchRec PrepareEntrySearch(const std::string& file_mask, std::int32_t search_attr,
                                      const std::string& exclusion_mask, bool keep_drive) {
  std::string mask = file_mask;
  const std::string drive = ExtractEntryDrive(mask);
  if (!drive.empty() && !keep_drive) {
    mask.erase(0, drive.size());
  }
  // From here on the mask holds '/' separators; both sides of the directory comparison are turned
  // back to '\' there.
  std::replace(mask.begin(), mask.end(), '\\', '/');
  TInternalSearchRec search;
  search.mask = mask;
  search.has_wildcards = mask.find_first_of("*?") != std::string::npos;
  search.search_attr = search_attr;
  search.exclusion_mask = exclusion_mask;
  search.index = -1;
  return search;
}

TEntryMatcher::TEntryMatcher(const TInternalSearchRec& search, bool recurse)
    : search_(search),
      recurse_(recurse),
      mask_dir_(LowerAscii(WithBackslashes(ExtractEntryPath(search.mask)))) {}

bool TEntryMatcher::Matches(const TDirItem& entry) const {
  // A directory entry keeps its final separator here: its directory part is the directory
  // itself and its file-name part is empty; only the whole-name test goes without it.
  if (!recurse_ && LowerAscii(WithBackslashes(ExtractEntryPath(entry.Name))) != mask_dir_) {
    return false;
  }
  const std::string bare = StripTrailingSeparator(entry.Name);
  if (!MatchesMask(bare, search_.mask) &&
      !MatchesMask(ExtractEntryFileName(entry.Name), search_.mask)) {
    return false;
  }
  const std::uint32_t attributes = entry.CentralHeader.external_attributes;
  return (attributes & kAttrNeverExcluding & ~static_cast<std::uint32_t>(search_.search_attr)) == 0;
}

void DescribeEntry(const TDirItem& entry, TArcArchiveItem& item) {
  const TCentralHeader& header = entry.CentralHeader;
  item.FileName = ExtractEntryFileName(entry.Name);
  item.StoredPath = WithBackslashes(ExtractEntryPath(entry.Name));
  item.CompressedSize = entry.CompressedSize();
  item.UncompressedSize = entry.UncompressedSize();
  // 100 for an empty entry, otherwise the saved share floored at 0: 300 compressed of 1000 gives
  // 70, and 1200 of 1000 gives 0.
  item.CompressionRate =
      item.UncompressedSize == 0
          ? 100.0
          : std::max(0.0, (1.0 - static_cast<double>(item.CompressedSize) /
                                     static_cast<double>(item.UncompressedSize)) *
                              100.0);
  item.Encrypted = (header.flags & kFlagEncrypted) != 0;
  item.LastModFileTime = header.time;
  item.LastModFileDate = header.date;
  item.CRC = header.crc32;
  item.ExternalFileAttributes = header.external_attributes;
  item.Comment = entry.Comment;
}

}  // namespace archive
