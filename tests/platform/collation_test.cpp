#include "platform/collation.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/code_page.h"

namespace {

std::string Hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (const char c : bytes) {
    if (!hex.empty()) {
      hex.push_back(' ');
    }
    hex.push_back(kDigits[static_cast<unsigned char>(c) >> 4]);
    hex.push_back(kDigits[static_cast<unsigned char>(c) & 0xF]);
  }
  return hex;
}

// The test texts are written in UTF-8 and compared in Windows-1252, as the engines hold them.
std::string Ansi(std::string_view utf8) {
  return platform::Utf8ToAnsi(utf8);
}

// Keys that show the rules, as Windows gives them: script member and alphanumeric weight per
// element, then diacritic, case, extra and special sections.
TEST(Collation, KeysShowTheRules) {
  const struct {
    const char* text;
    const char* key;
  } kKeys[] = {
      {"a", "0e 02 01 01 01 01 00"},
      {"A", "0e 02 01 01 12 01 01 00"},                   // the case weight
      {"é", "0e 21 01 0e 01 01 01 00"},                   // the diacritic weight of e acute
      {"a b", "0e 02 07 02 0e 09 01 01 01 01 00"},        // the blank weighs, as a symbol
      {"a-b", "0e 02 0e 09 01 01 01 01 ff fe 82 12 00"},  // the hyphen keeps its position
      {"co'op", "0e 0a 0e 7c 0e 7c 0e 7e 01 01 01 01 ff fd 80 12 00"},
      {"éa", "0e 21 0e 02 01 02 0e 01 01 01 00"},         // accents from the last element on
      {"œ", "0e 7c 0e 21 01 01 01 01 00"},                // a ligature gives two elements
      {"a\u00ADb", "0e 02 0e 09 01 01 01 01 00"},         // the soft hyphen is ignored
  };
  for (const auto& k : kKeys) {
    EXPECT_EQ(Hex(platform::AnsiSortKey(Ansi(k.text), false)), k.key) << k.text;
  }
  EXPECT_EQ(Hex(platform::AnsiSortKey("A", true)), "0e 02 01 01 01 01 00");
}

// Chains in Windows' order, each text strictly before the next, case counted.
TEST(Collation, ChainsInWindowsOrder) {
  const std::vector<std::vector<std::string>> kChains = {
      {"ab", "AB", "AB*"},                 // case after letters, the star a symbol
      {"coop", "co-op", "cop"},            // the hyphen only breaks ties
      {"cote", "côte", "coté", "côté"},    // the last accent decides first
      {"_x", "1", "a"},                    // symbols, digits, letters
      {":x", "_x"},                        // punctuation among itself as Windows has it
      {"2", "²", "3"},                     // a superscript beside its digit
      {"e", "é", "f"},                     // an accent beside its letter
      {"Jean Paul", "JeanPaul"},
  };
  for (const auto& chain : kChains) {
    for (std::size_t i = 0; i + 1 < chain.size(); ++i) {
      const std::string a = Ansi(chain[i]);
      const std::string b = Ansi(chain[i + 1]);
      EXPECT_LT(platform::AnsiCompareText(a, b, false), 0) << chain[i] << " / " << chain[i + 1];
      EXPECT_GT(platform::AnsiCompareText(b, a, false), 0) << chain[i + 1] << " / " << chain[i];
    }
  }
}

// Texts Windows calls equal though their bytes differ.
TEST(Collation, LigaturesAndIgnoredBytesCompareEqual) {
  const struct {
    std::string a;
    std::string b;
    bool only_ignoring_case;
  } kEqual[] = {
      {"œuvre", "oeuvre", false},   {"æon", "aeon", false},
      {"straße", "strasse", false}, {"a\u00ADb", "ab", false},
      {std::string("a\0b", 3), "ab", false},
      {"ŒUVRE", "OEUVRE", false},   {"Societe", "SOCIETE", true},
      {"œuvre", "OEUVRE", true},
  };
  for (const auto& e : kEqual) {
    const std::string a = Ansi(e.a);
    const std::string b = Ansi(e.b);
    EXPECT_EQ(platform::AnsiCompareText(a, b, true), 0) << e.a << " / " << e.b;
    EXPECT_EQ(platform::AnsiCompareText(a, b, false) == 0, !e.only_ignoring_case)
        << e.a << " / " << e.b;
  }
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

// The comparison keeps no state between calls: threads comparing at once get the same answers.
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

// The bytes two texts share are passed over before their weights are compared: a mark or an
// accented letter counts wherever it stands, before, inside or after what they share.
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

// Past some thirty thousand elements a special weight's position word wraps around, and long
// texts are compared through their whole keys; both ways agree with the keys on either side
// of that length.
TEST(Collation, LongTextsCompareAsTheirKeys) {
  for (const std::size_t length : {100u, 31990u, 32010u, 65281u, 70000u}) {
    const std::string run(length, 'a');
    const std::string texts[] = {run + "-b", run + "b", "a-" + run + "b", run + "B", run + "\xE9"};
    for (const std::string& a : texts) {
      for (const std::string& b : texts) {
        for (const bool ignore_case : {false, true}) {
          const int by_keys = Sign(platform::AnsiSortKey(a, ignore_case)
                                       .compare(platform::AnsiSortKey(b, ignore_case)));
          EXPECT_EQ(Sign(platform::AnsiCompareText(a, b, ignore_case)), by_keys)
              << "length " << length << ": " << a.substr(length - 2) << " / "
              << b.substr(length - 2);
        }
      }
    }
  }
}

}  // namespace
