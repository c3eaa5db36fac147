// Blowfish's own key rule; its known answers and its agreement with Botan are in
// block_cipher_test.cpp.
#include "crypto/enc_blowfish.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/crypto/botan_oracle.h"
#include "tests/crypto/test_hex.h"

namespace {

using crypto::TEnc_Blowfish;
using crypto_test::ToHex;

TEST(TEnc_Blowfish, KeyLongerThanItsLargestIsCut) {
  crypto_test::TRandomBytes random(7);
  const std::vector<std::uint8_t> key = random.Next(70);
  TEnc_Blowfish long_key;
  TEnc_Blowfish cut_key;
  long_key.Init(key.data(), 70);
  cut_key.Init(key.data(), 56);
  std::vector<std::uint8_t> a(8, 0x5A);
  std::vector<std::uint8_t> b(8, 0x5A);
  long_key.EncryptBlock(a.data());
  cut_key.EncryptBlock(b.data());
  EXPECT_EQ(a, b);
  EXPECT_EQ(ToHex(long_key.IV()), ToHex(cut_key.IV()));
}

}  // namespace
