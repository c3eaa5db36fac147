#include "platform/collation.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

TEST(Collation, CaseIgnoredOnlyWhenAsked) {
  EXPECT_EQ(platform::AnsiCompareText("Societe", "SOCIETE", true), 0);
  EXPECT_NE(platform::AnsiCompareText("Societe", "SOCIETE", false), 0);
  EXPECT_TRUE(platform::AnsiSameText("config", "Config"));
}

TEST(Collation, AccentsSortBesideTheirLetter) {
  // Byte order would put e acute (0xE9) after every ASCII letter.
  EXPECT_LT(platform::AnsiCompareText("\xE9t\xE9", "f", false), 0);
  EXPECT_GT(platform::AnsiCompareText("\xE9t\xE9", "ete", false), 0);
  EXPECT_LT(platform::AnsiCompareText("abc", "abd", false), 0);
}

}  // namespace

namespace {

struct TOrderedPair {
  const char* a;
  const char* b;
  int sign;  // of AnsiCompareText(a, b), case counted
  int sign_ignoring_case;
};

int Sign(int value) {
  return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

// The order of the comparison the stored text index chains follow: blanks, punctuation and
// symbols count and sort before letters; hyphens and apostrophes only break ties.
constexpr TOrderedPair kPairs[] = {
    {"AB", "AB*", -1, -1},    {"Jean Paul", "JeanPaul", -1, -1},
    {"  x", "x", -1, -1},     {"x", "x ", -1, -1},
    {"1", "a", -1, -1},       {"coop", "co-op", -1, -1},
    {"co-op", "cop", -1, -1}, {"coop", "cop", -1, -1},
    {"co-op", "co-op", 0, 0}, {"Co-op", "co-op", 1, 0},
    {"l'eau", "leau", 1, 1},  {"l'eau", "lf", -1, -1},
    {"a", "A", -1, 0},        {"A", "b", -1, -1},
    {"e", "\xE9", -1, -1},    {"\xE9", "f", -1, -1},
    {"\xE9", "E", 1, 1},
};

TEST(Collation, BlanksAndPunctuationCountHyphensOnlyBreakTies) {
  for (const TOrderedPair& pair : kPairs) {
    SCOPED_TRACE(std::string(pair.a) + " / " + pair.b);
    EXPECT_EQ(Sign(platform::AnsiCompareText(pair.a, pair.b, false)), pair.sign);
    EXPECT_EQ(Sign(platform::AnsiCompareText(pair.b, pair.a, false)), -pair.sign);
    EXPECT_EQ(Sign(platform::AnsiCompareText(pair.a, pair.b, true)), pair.sign_ignoring_case);
  }
}

// A text prepared once for many comparisons (an index search's key) keeps the order: hyphens,
// accents and case are seen in the prepared side as in the other.
TEST(Collation, PreparedTextKeepsTheOrder) {
  for (const TOrderedPair& pair : kPairs) {
    SCOPED_TRACE(std::string(pair.a) + " / " + pair.b);
    const platform::TCollationText a(pair.a);
    const platform::TCollationText b(pair.b);
    EXPECT_EQ(Sign(platform::AnsiCompareText(a, pair.b, false)), pair.sign);
    EXPECT_EQ(Sign(platform::AnsiCompareText(b, pair.a, false)), -pair.sign);
    EXPECT_EQ(Sign(platform::AnsiCompareText(a, pair.b, true)), pair.sign_ignoring_case);
  }
}

// Each thread compares with collators of its own: they keep the strength and the weight of
// blanks and punctuation, and threads comparing at once get the same answers.
TEST(Collation, OtherThreadsOrderAsTheFirst) {
  std::vector<std::thread> threads;
  std::vector<int> failures(4, 0);
  for (std::size_t t = 0; t < failures.size(); ++t) {
    threads.emplace_back([&failures, t] {
      for (int round = 0; round < 200; ++round) {
        for (const TOrderedPair& pair : kPairs) {
          if (Sign(platform::AnsiCompareText(pair.a, pair.b, false)) != pair.sign ||
              Sign(platform::AnsiCompareText(pair.a, pair.b, true)) != pair.sign_ignoring_case) {
            ++failures[t];
          }
        }
      }
    });
  }
  for (std::thread& thread : threads) {
    thread.join();
  }
  EXPECT_EQ(failures, std::vector<int>(4, 0));
}

// Texts are scanned for hyphens, apostrophes and non-ASCII bytes several bytes at a time, in
// loads that may overlap: a mark or an accented letter counts wherever it stands, in texts of
// every length up to a few loads.
TEST(Collation, MarksAndAccentsCountAtEveryPositionOfLongerTexts) {
  const std::string alphabet = "abcdefghijklmnopqrstuvwxyzabcdefghijklmn";
  for (std::size_t length = 1; length <= alphabet.size(); ++length) {
    const std::string plain = alphabet.substr(0, length);
    for (std::size_t at = 0; at <= plain.size(); ++at) {
      SCOPED_TRACE("length " + std::to_string(length) + ", position " + std::to_string(at));
      for (const char mark : {'-', '\''}) {
        const std::string marked = plain.substr(0, at) + mark + plain.substr(at);
        // Equal once the mark is left out, so the text without it comes first.
        EXPECT_GT(platform::AnsiCompareText(marked, plain, false), 0);
        EXPECT_LT(platform::AnsiCompareText(plain, marked, true), 0);
      }
      if (at < plain.size()) {
        // An e acute in place of a letter sorts beside e, not after z as its byte would.
        std::string accented = plain;
        accented[at] = '\xE9';
        std::string with_e = plain;
        with_e[at] = 'e';
        std::string with_f = plain;
        with_f[at] = 'f';
        EXPECT_GT(platform::AnsiCompareText(accented, with_e, false), 0);
        EXPECT_LT(platform::AnsiCompareText(accented, with_f, false), 0);
      }
    }
  }
}

}  // namespace
