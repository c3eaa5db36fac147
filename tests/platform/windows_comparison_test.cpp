// The text comparison against Windows' own answers: 20,000 random texts with the sort keys
// LCMapStringA gave for them, and 100,000 pairs with the signs CompareStringA gave, both in the
// French user locale, with and without NORM_IGNORECASE (tests/data/collation, written by
// scripts/gen_windows_tables.sh under Wine).

#include <gtest/gtest.h>
#include <zlib.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/collation.h"

namespace {

// Decompresses the whole file into memory, then keeps every line that is neither empty nor starts
// with '#'. A file that cannot be opened records a non-fatal failure and gives no lines, which the
// size assertions in the test then catch.
std::vector<std::string> ReadGzipLines(const std::string& path) {
  gzFile file = gzopen(path.c_str(), "rb");
  if (file == nullptr) {
    ADD_FAILURE() << "cannot open " << path;
    return {};
  }
  std::string text;
  char buffer[1 << 16];
  int n = 0;
  // gzread returns 0 at the end and a negative count on error, and either one ends the loop, so a
  // read error leaves a shortened text.
  while ((n = gzread(file, buffer, sizeof buffer)) > 0) {
    text.append(buffer, static_cast<std::size_t>(n));
  }
  gzclose(file);
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line[0] != '#') {
      lines.push_back(line);
    }
  }
  return lines;
}

// Turns each pair of hex digits, in either case, into one byte and drops an odd trailing digit;
// "e9" gives 14 * 16 + 9 = 233.
std::string Unhex(std::string_view hex) {
  const auto value = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes.push_back(static_cast<char>(value(hex[i]) * 16 + value(hex[i + 1])));
  }
  return bytes;
}

std::string Hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (const char c : bytes) {
    hex.push_back(kDigits[static_cast<unsigned char>(c) >> 4]);
    hex.push_back(kDigits[static_cast<unsigned char>(c) & 0xF]);
  }
  return hex;
}

// Only the sign of a comparison is checked against Windows, so any result is reduced to -1, 0 or
// 1; -37 gives 0 - 1 = -1.
int Sign(int value) {
  return (value > 0) - (value < 0);
}

struct TVector {
  std::string text;
  std::string key;  // hexadecimal
  std::string key_ignoring_case;
};

TEST(WindowsComparison, EveryKeyAndEverySignAsWindowsGaveThem) {
  std::vector<TVector> vectors;
  for (const std::string& line : ReadGzipLines(QV_TEST_DATA_DIR "/collation/sort_keys.txt.gz")) {
    std::istringstream fields(line);
    std::string text;
    TVector v;
    fields >> text >> v.key >> v.key_ignoring_case;
    // A lone "-" stands for the empty text, since an empty hex field would leave nothing for the
    // stream to read.
    v.text = text == "-" ? std::string() : Unhex(text);
    vectors.push_back(v);
  }
  ASSERT_EQ(vectors.size(), 20000u);
  int wrong_keys = 0;
  for (const TVector& v : vectors) {
    for (const bool ignore_case : {false, true}) {
      const std::string& expected = ignore_case ? v.key_ignoring_case : v.key;
      const std::string ours = Hex(platform::AnsiSortKey(v.text, ignore_case));
      // Every mismatch is counted, but only the first ten are reported.
      if (ours != expected && ++wrong_keys <= 10) {
        ADD_FAILURE() << "key of " << Hex(v.text) << (ignore_case ? " ignoring case" : "")
                      << "\n  windows " << expected << "\n  ours    " << ours;
      }
    }
  }
  EXPECT_EQ(wrong_keys, 0);

  const std::vector<std::string> pairs =
      ReadGzipLines(QV_TEST_DATA_DIR "/collation/comparisons.txt.gz");
  ASSERT_EQ(pairs.size(), 100000u);
  int wrong_signs = 0;
  for (const std::string& line : pairs) {
    std::istringstream fields(line);
    std::size_t i = 0;
    std::size_t j = 0;
    int sign = 0;
    int sign_ignoring_case = 0;
    fields >> i >> j >> sign >> sign_ignoring_case;
    // Each comparison line names its two texts by their index in the sort key file, so that file
    // has to be read first; an index past its end stops the test.
    ASSERT_LT(std::max(i, j), vectors.size());
    const std::string& a = vectors[i].text;
    const std::string& b = vectors[j].text;
    const int ours = Sign(platform::AnsiCompareText(a, b, false));
    const int ours_ignoring_case = Sign(platform::AnsiCompareText(a, b, true));
    if ((ours != sign || ours_ignoring_case != sign_ignoring_case) && ++wrong_signs <= 10) {
      ADD_FAILURE() << Hex(a) << " against " << Hex(b) << ": windows " << sign << " "
                    << sign_ignoring_case << ", ours " << ours << " " << ours_ignoring_case;
    }
  }
  EXPECT_EQ(wrong_signs, 0);
}

}  // namespace
