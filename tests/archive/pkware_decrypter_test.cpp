#include "archive/pkware_decrypter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/crypto/test_hex.h"

namespace archive {
namespace {

using crypto_test::ToHex;

// The bytes 00 01 ... 1F decrypted with each password by Python's zipfile module, an
// independent implementation of the same cipher (zipfile._ZipDecrypter). The second password
// holds a byte above 0x7F, taken as it is.
struct TCase {
  const char* password;
  const char* plain;
};
constexpr TCase kCases[] = {
    {"pw", "E3E13F0CE99DB55436B1DB3786B8CBB42AE735674AECB8BD9E8D4A13E0D749A8"},
    {"Secret\xE9", "7AAB69A420967B00E60AFDD1BF3B941BBA09576814704242EE4A533E5CD57319"},
};

TEST(TPkwareDecrypter, MatchesAnIndependentDecrypterWhateverTheCallSizes) {
  for (const TCase& c : kCases) {
    SCOPED_TRACE(c.password);
    std::vector<std::uint8_t> whole(32);
    for (std::size_t i = 0; i < whole.size(); ++i) {
      whole[i] = static_cast<std::uint8_t>(i);
    }
    std::vector<std::uint8_t> split = whole;
    TPkwareDecrypter at_once(c.password);
    at_once.Decrypt(whole);
    EXPECT_EQ(ToHex(whole), c.plain);
    // The key stream runs on across calls: a 12-byte header, then the rest in uneven pieces.
    TPkwareDecrypter in_pieces(c.password);
    const std::size_t cuts[] = {0, 12, 13, 20, 32};
    for (std::size_t k = 0; k + 1 < std::size(cuts); ++k) {
      in_pieces.Decrypt(std::span(split).subspan(cuts[k], cuts[k + 1] - cuts[k]));
    }
    EXPECT_EQ(ToHex(split), c.plain);
  }
}

}  // namespace
}  // namespace archive
