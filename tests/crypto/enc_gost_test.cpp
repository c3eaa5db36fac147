// GOST's own key rule; its agreement with Botan is in block_cipher_test.cpp.
#include "crypto/enc_gost.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/crypto/botan_oracle.h"
#include "tests/crypto/test_hex.h"

namespace {

using crypto::TEnc_Gost;
using crypto_test::ToHex;

TEST(TEnc_Gost, ShortKeyIsCompletedWithZeroBytes) {
  crypto_test::TRandomBytes random(20);
  const std::vector<std::uint8_t> key20 = random.Next(20);
  std::vector<std::uint8_t> key32 = key20;
  // Padding with zeros up to 32 bytes gives the key the short one should match: 20 key bytes plus
  // 12 zeros.
  key32.resize(32, 0);
  TEnc_Gost short_key;
  short_key.Init(key20.data(), 20);
  const auto botan = crypto_test::BotanCipher(crypto_test::kBotanGost);
  // Stops the test before the dereference below when Botan offers no such cipher.
  ASSERT_TRUE(botan);
  botan->set_key(key32);
  const std::vector<std::uint8_t> plain = random.Next(8);
  std::vector<std::uint8_t> ours = plain;
  std::vector<std::uint8_t> theirs(8);
  // Both encipher the same 8-byte block, ours in place and Botan's into a separate buffer.
  short_key.EncryptBlock(ours.data());
  botan->encrypt(plain.data(), theirs.data());
  EXPECT_EQ(ToHex(ours), ToHex(theirs));
}

}  // namespace
