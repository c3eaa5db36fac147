// The block ciphers against data: each cipher reproduces its known-answer file under
// tests/data/crypto/ (encrypting and decrypting every vector), and each standard cipher agrees
// with Botan, an independent implementation, on random keys and blocks. One runner per
// family; the cipher-specific rules (key cutting and completion, the variant's settings)
// stay beside each cipher.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "crypto/enc_blowfish.h"
#include "crypto/enc_gost.h"
#include "crypto/enc_twofish.h"
#include "crypto/twofish_core.h"
#include "tests/crypto/botan_oracle.h"
#include "tests/crypto/test_hex.h"
#include "tests/crypto/vector_file.h"

namespace {

using crypto_test::FromHex;
using crypto_test::ToHex;
using TBytes = std::vector<std::uint8_t>;

// A block cipher as the runners drive it.
class TBlockCipher {
 public:
  virtual ~TBlockCipher() = default;
  virtual void SetKey(const TBytes& key) = 0;
  virtual void Encrypt(std::uint8_t* block) const = 0;
  virtual void Decrypt(std::uint8_t* block) const = 0;
};

// A registered cipher, keyed by Init.
template <class TCipher>
class TRegisteredCipher final : public TBlockCipher {
 public:
  void SetKey(const TBytes& key) override {
    cipher_.Init(key.data(), static_cast<std::ptrdiff_t>(key.size()));
  }
  void Encrypt(std::uint8_t* block) const override { cipher_.EncryptBlock(block); }
  void Decrypt(std::uint8_t* block) const override { cipher_.DecryptBlock(block); }

 private:
  TCipher cipher_;
};

// The Twofish core in the published cipher's configuration.
class TStandardTwofish final : public TBlockCipher {
 public:
  void SetKey(const TBytes& key) override { core_.SetKey(key.data(), key.size()); }
  void Encrypt(std::uint8_t* block) const override { core_.EncryptBlock(block); }
  void Decrypt(std::uint8_t* block) const override { core_.DecryptBlock(block); }

 private:
  crypto::TTwofishCore core_{crypto::kTwofishStandard};
};

struct TKnownAnswerFile {
  const char* file;  // under tests/data/
  std::function<std::unique_ptr<TBlockCipher>()> make;
};

const TKnownAnswerFile kKnownAnswerFiles[] = {
    {"crypto/blowfish.vec",
     [] { return std::make_unique<TRegisteredCipher<crypto::TEnc_Blowfish>>(); }},
    {"crypto/twofish.vec", [] { return std::make_unique<TStandardTwofish>(); }},
    {"crypto/twofish_variant.vec",
     [] { return std::make_unique<TRegisteredCipher<crypto::TEnc_Twofish>>(); }},
};

void PrintTo(const TKnownAnswerFile& file, std::ostream* out) {
  *out << file.file;
}

class BlockCipherKnownAnswers : public ::testing::TestWithParam<TKnownAnswerFile> {};

TEST_P(BlockCipherKnownAnswers, EncryptsAndDecryptsEveryVectorOfItsFile) {
  const std::unique_ptr<TBlockCipher> cipher = GetParam().make();
  for (const crypto_test::TVectorCase& c : crypto_test::ReadVectorFile(GetParam().file)) {
    SCOPED_TRACE(std::string(GetParam().file) + ":" + std::to_string(c.line));
    cipher->SetKey(FromHex(c.key));
    TBytes block = FromHex(c.in);
    cipher->Encrypt(block.data());
    EXPECT_EQ(ToHex(block), c.out);
    cipher->Decrypt(block.data());
    EXPECT_EQ(ToHex(block), c.in);
  }
}

INSTANTIATE_TEST_SUITE_P(Files, BlockCipherKnownAnswers, ::testing::ValuesIn(kKnownAnswerFiles),
                         [](const auto& info) {
                           std::string name = info.param.file;
                           name = name.substr(name.find('/') + 1);
                           return name.substr(0, name.find('.'));
                         });

struct TBotanPeer {
  const char* name;        // test name
  const char* botan_name;  // Botan's name of the same cipher
  std::size_t block_size;
  std::uint32_t seed;
  int rounds;
  // The key length of round `round`, drawing from `random` when it varies.
  std::function<std::size_t(int round, crypto_test::TRandomBytes& random)> key_length;
  std::function<std::unique_ptr<TBlockCipher>()> make;
};

const TBotanPeer kBotanPeers[] = {
    // Lengths 1..56, with the 20 bytes of the database's keys always among them.
    {"Blowfish", "Blowfish", 8, 1993, 200,
     [](int round, crypto_test::TRandomBytes& random) {
       return round % 4 == 0 ? std::size_t{20} : random.Between(1, 56);
     },
     [] { return std::make_unique<TRegisteredCipher<crypto::TEnc_Blowfish>>(); }},
    {"Gost", crypto_test::kBotanGost, 8, 28147, 200,
     [](int, crypto_test::TRandomBytes&) { return std::size_t{32}; },
     [] { return std::make_unique<TRegisteredCipher<crypto::TEnc_Gost>>(); }},
    {"Twofish", "Twofish", 16, 1998, 150,
     [](int round, crypto_test::TRandomBytes&) { return std::size_t{16} + 8 * (round % 3); },
     [] { return std::make_unique<TStandardTwofish>(); }},
};

void PrintTo(const TBotanPeer& peer, std::ostream* out) {
  *out << peer.name;
}

class BlockCipherBotanAgreement : public ::testing::TestWithParam<TBotanPeer> {};

TEST_P(BlockCipherBotanAgreement, AgreesOnRandomKeysAndBlocks) {
  const TBotanPeer& peer = GetParam();
  crypto_test::TRandomBytes random(peer.seed);
  const auto botan = crypto_test::BotanCipher(peer.botan_name);
  ASSERT_TRUE(botan);
  const std::unique_ptr<TBlockCipher> cipher = peer.make();
  for (int round = 0; round < peer.rounds; ++round) {
    const TBytes key = random.Next(peer.key_length(round, random));
    const TBytes plain = random.Next(peer.block_size);
    SCOPED_TRACE(ToHex(key));
    cipher->SetKey(key);
    botan->set_key(key);
    TBytes ours = plain;
    TBytes theirs(peer.block_size);
    cipher->Encrypt(ours.data());
    botan->encrypt(plain.data(), theirs.data());
    ASSERT_EQ(ToHex(ours), ToHex(theirs));
    cipher->Decrypt(ours.data());
    ASSERT_EQ(ToHex(ours), ToHex(plain));
  }
}

INSTANTIATE_TEST_SUITE_P(Ciphers, BlockCipherBotanAgreement, ::testing::ValuesIn(kBotanPeers),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
