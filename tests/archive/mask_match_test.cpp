/*
 * Table-driven checks of the mask matcher and the entry-path helpers, each row traced with
 * SCOPED_TRACE so a failure names its row. The mask rows cover * and ?, case-insensitive
 * comparison including ANSI code page letters, and a mask ending in a dot that accepts only names
 * without an extension. The path rows require names with a root, a drive, a colon or a climb above
 * the start to be refused, while an inner .. that stays inside is accepted.
 */
#include "archive/mask_match.h"

#include <gtest/gtest.h>

#include "archive/entry_path.h"

namespace archive {
namespace {

// "*.*" matches a name with no dot, and "*.txt" matches across a slash, so * is not stopped by a
// separator. The long run of a's forces many retries of the stars before the match fails.
TEST(MaskMatch, MatchesWildcardsCaseAndTheFinalDotRule) {
  struct TCase {
    const char* name;
    const char* mask;
    bool match;
  };
  const TCase cases[] = {
      {"a.txt", "*.*", true},
      {"readme", "*.*", true},
      {"a.txt", "*.txt", true},
      {"sub/b.txt", "*.txt", true},
      {"a.TXT", "*.txt", true},
      {"A.TXT", "a.txt", true},
      {"a.txt", "?.txt", true},
      {"ab.txt", "?.txt", false},
      {"sub/b.txt", "sub/*", true},
      {"sub", "sub/*", false},
      {"readme", "readme.", true},
      {"readme.txt", "readme.", false},
      {"readme.", "readme.", true},
      {"abc", "abc*", true},
      {"abc", "abc*d", false},
      {"a", "a*?", false},
      {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab", "*a*a*a*a*a*a*a*c", false},
      // Accented capitals of the ANSI code page (É 0xC9, é 0xE9).
      {"\xE9t\xE9.txt", "\xC9T\xC9.TXT", true},
      {"e.txt", "\xE9.txt", false},
      // The case pairs of Windows' case mapping beyond the accented letters (oe, y diaeresis);
      // a mask character stands for one name character, so no ligature is spelled out.
      {"\x9Cuvre.txt", "\x8CUVRE.*", true},
      {"\xFF.txt", "\x9F.TXT", true},
      {"oeuvre.txt", "\x9Cuvre.txt", false},
      {"a-b", "a.b", false},
      {"a_b", "a-b", false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " ~ " + c.mask);
    EXPECT_EQ(MatchesMask(c.name, c.mask), c.match);
  }
}

// Both slash kinds separate parts and a doubled separator is accepted. "a\\.." resolves to the
// destination itself and counts as inside, while a bare ".." climbs out.
TEST(EntryPath, StaysInsideDestinationRefusesAbsoluteAndClimbingNames) {
  struct TCase {
    const char* name;
    bool inside;
  };
  const TCase cases[] = {
      {"a.txt", true},
      {"sub\\b.txt", true},
      {"a\\..\\b.txt", true},
      {"a/./b.txt", true},
      {"a\\\\b.txt", true},
      {"..\\b.txt", false},
      {"a\\..\\..\\b.txt", false},
      {"../b.txt", false},
      {"\\b.txt", false},
      {"/etc/passwd", false},
      {"\\\\server\\share\\x", false},
      {"C:\\tmp\\x.txt", false},
      {"C:x.txt", false},
      {"a\\b:stream", false},
      {"..", false},
      {"a\\..", true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(StaysInsideDestination(c.name), c.inside);
  }
}

// ExtractEntryPath keeps the trailing separator, and the drive of a UNC path is the server and
// share together.
TEST(EntryPath, SplitsNamesAndDrives) {
  EXPECT_EQ(ExtractEntryFileName("sub\\b.txt"), "b.txt");
  EXPECT_EQ(ExtractEntryFileName("sub/"), "");
  EXPECT_EQ(ExtractEntryPath("sub/dir/b.txt"), "sub/dir/");
  EXPECT_EQ(ExtractEntryDrive("C:\\x\\*.txt"), "C:");
  EXPECT_EQ(ExtractEntryDrive("\\\\srv\\share\\x\\*.txt"), "\\\\srv\\share");
  EXPECT_EQ(ExtractEntryDrive("x\\*.txt"), "");
  EXPECT_TRUE(IsRemovableDrivePath("a:\\x"));
  EXPECT_FALSE(IsRemovableDrivePath("C:\\x"));
}

}  // namespace
}  // namespace archive
