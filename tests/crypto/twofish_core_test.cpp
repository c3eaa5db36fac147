// The Twofish core's configurations and the registered variant's key rule; the known answers
// of both configurations and the core's agreement with Botan are in block_cipher_test.cpp.
#include "crypto/twofish_core.h"

#include <gtest/gtest.h>

#include <vector>

#include "crypto/enc_twofish.h"
#include "tests/crypto/botan_oracle.h"
#include "tests/crypto/test_hex.h"

namespace {

using crypto::TTwofishCore;
using crypto_test::FromHex;
using crypto_test::ToHex;

// The registered cipher is the verified core with exactly the two settled differences: 15
// double rounds whose round-key window moves by two words (K[8..11] first, K[36..39] last),
// and odd subkeys from B >> 1.
TEST(TEnc_Twofish, IsTheCoreInTheVariantConfiguration) {
  static_assert(crypto::kTwofishVariant.double_rounds == 15);
  static_assert(crypto::kTwofishVariant.subkey_step == 2);
  static_assert(8 + 2 * 14 + 3 == 39);
  static_assert(crypto::kTwofishVariant.odd_subkey == crypto::TTwofishOddSubkey::Halved);

  crypto_test::TRandomBytes random(30);
  for (int round = 0; round < 50; ++round) {
    const std::vector<std::uint8_t> key = random.Next(random.Between(0, 32));
    const std::vector<std::uint8_t> plain = random.Next(16);
    crypto::TEnc_Twofish cipher;
    cipher.Init(key.data(), static_cast<std::ptrdiff_t>(key.size()));
    TTwofishCore variant(crypto::kTwofishVariant);
    variant.SetKey(key.data(), key.size());
    TTwofishCore standard(crypto::kTwofishStandard);
    standard.SetKey(key.data(), key.size());
    std::vector<std::uint8_t> a = plain;
    std::vector<std::uint8_t> b = plain;
    std::vector<std::uint8_t> c = plain;
    cipher.EncryptBlock(a.data());
    variant.EncryptBlock(b.data());
    standard.EncryptBlock(c.data());
    ASSERT_EQ(ToHex(a), ToHex(b));
    ASSERT_NE(ToHex(a), ToHex(c));
    cipher.DecryptBlock(a.data());
    ASSERT_EQ(ToHex(a), ToHex(plain));
  }
}

// Each settled difference on its own changes the cipher: neither is a no-op.
TEST(TTwofishCore, EachSettledDifferenceMatters) {
  const std::vector<std::uint8_t> key = FromHex("0123456789ABCDEFFEDCBA98765432100011223344556677");
  const crypto::TTwofishConfig configs[] = {
      crypto::kTwofishStandard,
      {8, 4, crypto::TTwofishOddSubkey::Halved},
      {15, 2, crypto::TTwofishOddSubkey::Standard},
      crypto::kTwofishVariant,
  };
  std::vector<std::string> outputs;
  for (const auto& config : configs) {
    TTwofishCore core(config);
    core.SetKey(key.data(), key.size());
    std::vector<std::uint8_t> block(16, 0);
    core.EncryptBlock(block.data());
    outputs.push_back(ToHex(block));
  }
  EXPECT_EQ(outputs[0], "CFD1D2E5A9BE9CDF501F13B892BD2248");
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    for (std::size_t j = i + 1; j < outputs.size(); ++j) {
      EXPECT_NE(outputs[i], outputs[j]) << i << " " << j;
    }
  }
}

// Several blocks deciphered together (groups of four, then of two, then one) give what
// Botan's Twofish and the one-block path give, in both configurations and every count
// around the group size.
TEST(TTwofishCore, DecryptsManyBlocksAsOneAtATime) {
  crypto_test::TRandomBytes random(44);
  const auto botan = crypto_test::BotanCipher("Twofish");
  ASSERT_TRUE(botan);
  for (std::size_t count = 1; count <= 9; ++count) {
    SCOPED_TRACE(count);
    const std::vector<std::uint8_t> key = random.Next(16 + 8 * (count % 3));
    const std::vector<std::uint8_t> plain = random.Next(16 * count);

    TTwofishCore standard(crypto::kTwofishStandard);
    standard.SetKey(key.data(), key.size());
    botan->set_key(key);
    std::vector<std::uint8_t> blocks = plain;
    botan->encrypt_n(blocks.data(), blocks.data(), count);
    standard.DecryptBlocks(blocks.data(), count);
    ASSERT_EQ(ToHex(blocks), ToHex(plain));

    TTwofishCore variant(crypto::kTwofishVariant);
    variant.SetKey(key.data(), key.size());
    blocks = plain;
    for (std::size_t i = 0; i < count; ++i) {
      variant.EncryptBlock(blocks.data() + 16 * i);
    }
    std::vector<std::uint8_t> one_by_one = blocks;
    for (std::size_t i = 0; i < count; ++i) {
      variant.DecryptBlock(one_by_one.data() + 16 * i);
    }
    variant.DecryptBlocks(blocks.data(), count);
    ASSERT_EQ(ToHex(one_by_one), ToHex(plain));
    ASSERT_EQ(ToHex(blocks), ToHex(plain));
  }
}

TEST(TEnc_Twofish, KeyIsCompletedWithZerosToTheNextLength) {
  crypto_test::TRandomBytes random(17);
  struct TPair {
    std::size_t short_length;
    std::size_t full_length;
  };
  // 17 bytes and 20 bytes (the database's digest) both become 24-byte keys; 5 becomes 16.
  for (const TPair pair : {TPair{17, 24}, TPair{20, 24}, TPair{5, 16}, TPair{25, 32}}) {
    SCOPED_TRACE(pair.short_length);
    const std::vector<std::uint8_t> short_key = random.Next(pair.short_length);
    std::vector<std::uint8_t> full_key = short_key;
    full_key.resize(pair.full_length, 0);
    crypto::TEnc_Twofish a;
    crypto::TEnc_Twofish b;
    a.Init(short_key.data(), static_cast<std::ptrdiff_t>(short_key.size()));
    b.Init(full_key.data(), static_cast<std::ptrdiff_t>(full_key.size()));
    EXPECT_EQ(ToHex(a.IV()), ToHex(b.IV()));
  }
}

}  // namespace
