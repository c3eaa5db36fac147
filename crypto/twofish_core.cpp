/*
 * Implements the Twofish key schedule and block transform, with the round count, subkey stride and
 * odd-subkey rule taken from config_. The q permutations and the MDS column tables are built at
 * compile time from small tables. SetKey expands a key into the 40 words of k_ and the four
 * key-dependent g tables of mk_, and the block routines only read those. SetKey must therefore run
 * before any block call, since until then both are all zero. Decryption runs the encryption rounds
 * backwards and can advance two or four independent blocks together.
 */
#include "crypto/twofish_core.h"

#include <bit>
#include <span>

#include "platform/byte_order.h"
#include "platform/secure_wipe.h"

namespace crypto {

namespace {

// The Twofish definition (Schneier et al., "Twofish: A 128-Bit Block Cipher", 1998): the
// permutations q0 and q1 are built from these 4-bit tables t0..t3 (section 4.3.5).
constexpr std::uint8_t kQ0T[4][16] = {
    {0x8, 0x1, 0x7, 0xD, 0x6, 0xF, 0x3, 0x2, 0x0, 0xB, 0x5, 0x9, 0xE, 0xC, 0xA, 0x4},
    {0xE, 0xC, 0xB, 0x8, 0x1, 0x2, 0x3, 0x5, 0xF, 0x4, 0xA, 0x6, 0x7, 0x0, 0x9, 0xD},
    {0xB, 0xA, 0x5, 0xE, 0x6, 0xD, 0x9, 0x0, 0xC, 0x8, 0xF, 0x3, 0x2, 0x4, 0x7, 0x1},
    {0xD, 0x7, 0xF, 0x4, 0x1, 0x2, 0x6, 0xE, 0x9, 0xB, 0x3, 0x0, 0x8, 0x5, 0xC, 0xA}};
constexpr std::uint8_t kQ1T[4][16] = {
    {0x2, 0x8, 0xB, 0xD, 0xF, 0x7, 0x6, 0xE, 0x3, 0x1, 0x9, 0x4, 0x0, 0xA, 0xC, 0x5},
    {0x1, 0xE, 0x2, 0xB, 0x4, 0xC, 0x3, 0x7, 0x6, 0xD, 0xA, 0x5, 0xF, 0x9, 0x0, 0x8},
    {0x4, 0xC, 0x7, 0x5, 0x1, 0x6, 0x9, 0xA, 0x0, 0xE, 0xD, 0x8, 0x2, 0xB, 0x3, 0xF},
    {0xB, 0x9, 0x5, 0x1, 0xC, 0x3, 0xD, 0xE, 0x6, 0x4, 0x7, 0xF, 0x2, 0x0, 0x8, 0xA}};

// Rotates a 4-bit value right by n (1..3) inside its nibble; the & 0xF drops bits pushed above bit
// 3. Example: Ror4(0x1, 1) is 0x8.
constexpr std::uint8_t Ror4(std::uint8_t x, int n) {
  return static_cast<std::uint8_t>(((x >> n) | (x << (4 - n))) & 0xF);
}

// Splits the byte into high nibble a0 and low nibble b0, mixes them, passes them through t[0] and
// t[1], mixes again, passes them through t[2] and t[3], and reassembles the result with b4 as the
// high nibble.
constexpr std::array<std::uint8_t, 256> MakeQ(const std::uint8_t (&t)[4][16]) {
  std::array<std::uint8_t, 256> q{};
  for (int x = 0; x < 256; ++x) {
    std::uint8_t a0 = static_cast<std::uint8_t>(x >> 4);
    std::uint8_t b0 = static_cast<std::uint8_t>(x & 0xF);
    const auto a1 = static_cast<std::uint8_t>(a0 ^ b0);
    // (8 * a0) & 0xF keeps only a0's lowest bit, moved to bit 3: a0 = 1 gives 8, and a0 = 2 gives
    // 0.
    const auto b1 = static_cast<std::uint8_t>(a0 ^ Ror4(b0, 1) ^ ((8 * a0) & 0xF));
    const std::uint8_t a2 = t[0][a1];
    const std::uint8_t b2 = t[1][b1];
    const auto a3 = static_cast<std::uint8_t>(a2 ^ b2);
    const auto b3 = static_cast<std::uint8_t>(a2 ^ Ror4(b2, 1) ^ ((8 * a2) & 0xF));
    const std::uint8_t a4 = t[2][a3];
    const std::uint8_t b4 = t[3][b3];
    q[static_cast<std::size_t>(x)] = static_cast<std::uint8_t>((b4 << 4) | a4);
  }
  return q;
}

constexpr std::array<std::uint8_t, 256> kQ0 = MakeQ(kQ0T);
constexpr std::array<std::uint8_t, 256> kQ1 = MakeQ(kQ1T);

// Multiplication in GF(2^8) modulo the given polynomial (MDS: 169, RS: 14D hexadecimal).
constexpr std::uint8_t GfMul(std::uint8_t a, std::uint8_t b, unsigned poly) {
  unsigned result = 0;
  unsigned x = a;
  // Shift-and-add: for each set bit i of b, a times x^i is XORed in. A shift that reaches bit 8 is
  // reduced by XOR with poly, which has bit 8 set. Example: GfMul(0x80, 2, 0x169) shifts 0x80 to
  // 0x100, reduces it to 0x69 and returns 0x69.
  for (int i = 0; i < 8; ++i) {
    if ((b >> i) & 1) {
      result ^= x;
    }
    x <<= 1;
    if (x & 0x100) {
      x ^= poly;
    }
  }
  return static_cast<std::uint8_t>(result);
}

constexpr unsigned kMdsPoly = 0x169;
constexpr unsigned kRsPoly = 0x14D;

// The MDS matrix of the round function, multiplied with kMdsPoly.
constexpr std::uint8_t kMds[4][4] = {{0x01, 0xEF, 0x5B, 0x5B},
                                     {0x5B, 0xEF, 0xEF, 0x01},
                                     {0xEF, 0x5B, 0x01, 0xEF},
                                     {0xEF, 0x01, 0xEF, 0x5B}};

// The Reed-Solomon matrix that SetKey applies to each group of 8 key bytes, multiplied with
// kRsPoly.
constexpr std::uint8_t kRs[4][8] = {{0x01, 0xA4, 0x55, 0x87, 0x5A, 0x58, 0xDB, 0x9E},
                                    {0xA4, 0x56, 0x82, 0xF3, 0x1E, 0xC6, 0x68, 0xE5},
                                    {0x02, 0xA1, 0xFC, 0xC1, 0x47, 0xAE, 0x3D, 0x19},
                                    {0xA4, 0x55, 0x87, 0x5A, 0x58, 0xDB, 0x9E, 0x03}};

// kMdsColumns[col][y]: column `col` of the MDS matrix times byte y, as a little-endian word.
constexpr std::array<std::array<std::uint32_t, 256>, 4> MakeMdsColumns() {
  std::array<std::array<std::uint32_t, 256>, 4> columns{};
  for (int col = 0; col < 4; ++col) {
    for (unsigned y = 0; y < 256; ++y) {
      std::uint32_t word = 0;
      // Matrix row r lands in byte r of the word, so the low byte holds row 0.
      for (int row = 0; row < 4; ++row) {
        word |= static_cast<std::uint32_t>(
                    GfMul(kMds[row][col], static_cast<std::uint8_t>(y), kMdsPoly))
                << (8 * row);
      }
      columns[static_cast<std::size_t>(col)][y] = word;
    }
  }
  return columns;
}

constexpr auto kMdsColumns = MakeMdsColumns();

// col must be 0..3.
std::uint32_t MdsColumn(int col, std::uint8_t y) {
  return kMdsColumns[static_cast<std::size_t>(col)][y];
}

std::uint8_t Byte(std::uint32_t word, int i) {
  return static_cast<std::uint8_t>(word >> (8 * i));
}

// The key-dependent byte permutations of h: byte i of x through the q chain with the key words
// l[0..k-1].
void HBytes(std::uint32_t x, const std::uint32_t* l, std::size_t k, std::uint8_t y[4]) {
  // l must hold at least k words, and k is 2, 3 or 4, the only values SetKey gives. Longer keys
  // add outer layers that use the higher key words first, so k = 4 applies l[3], l[2], l[1] and
  // l[0] in turn.
  for (int i = 0; i < 4; ++i) {
    y[i] = Byte(x, i);
  }
  if (k == 4) {
    y[0] = kQ1[y[0]] ^ Byte(l[3], 0);
    y[1] = kQ0[y[1]] ^ Byte(l[3], 1);
    y[2] = kQ0[y[2]] ^ Byte(l[3], 2);
    y[3] = kQ1[y[3]] ^ Byte(l[3], 3);
  }
  if (k >= 3) {
    y[0] = kQ1[y[0]] ^ Byte(l[2], 0);
    y[1] = kQ1[y[1]] ^ Byte(l[2], 1);
    y[2] = kQ0[y[2]] ^ Byte(l[2], 2);
    y[3] = kQ0[y[3]] ^ Byte(l[2], 3);
  }
  // Every key size ends with these two key layers and a final q on each byte.
  y[0] = kQ1[kQ0[kQ0[y[0]] ^ Byte(l[1], 0)] ^ Byte(l[0], 0)];
  y[1] = kQ0[kQ0[kQ1[y[1]] ^ Byte(l[1], 1)] ^ Byte(l[0], 1)];
  y[2] = kQ1[kQ1[kQ0[y[2]] ^ Byte(l[1], 2)] ^ Byte(l[0], 2)];
  y[3] = kQ0[kQ1[kQ1[y[3]] ^ Byte(l[1], 3)] ^ Byte(l[0], 3)];
}

std::uint32_t H(std::uint32_t x, const std::uint32_t* l, std::size_t k) {
  std::uint8_t y[4];
  HBytes(x, l, k, y);
  // The MDS multiply is the XOR of four precomputed column products, one for each byte HBytes
  // produced.
  return MdsColumn(0, y[0]) ^ MdsColumn(1, y[1]) ^ MdsColumn(2, y[2]) ^ MdsColumn(3, y[3]);
}

}  // namespace

// Afterwards no key-derived word remains, and the object is as it was before the first SetKey.
void TTwofishCore::Clear() {
  platform::SecureWipe(std::span(k_));
  for (auto& table : mk_) {
    platform::SecureWipe(std::span(table));
  }
}

void TTwofishCore::SetKey(const std::uint8_t* key, std::size_t length) {
  // At most 32 key bytes are copied into a zero-filled buffer, so a shorter key is completed with
  // zeros and any bytes past 32 are ignored.
  std::array<std::uint8_t, kMaxKeySize> padded{};
  for (std::size_t i = 0; i < length && i < kMaxKeySize; ++i) {
    padded[i] = key[i];
  }
  // Example: length 20 gives key_bytes 24 and k = 3; a length of 0 or 16 gives 16 and k = 2.
  const std::size_t key_bytes = length <= 16 ? 16 : (length <= 24 ? 24 : 32);
  const std::size_t k = key_bytes / 8;
  std::uint32_t me[4] = {};
  std::uint32_t mo[4] = {};
  std::uint32_t s[4] = {};
  // me takes the even little-endian words of the padded key and mo the odd ones; each holds up to
  // the 4 words of a 32-byte key.
  for (std::size_t i = 0; i < k; ++i) {
    me[i] = platform::LoadLE32(padded, 8 * i);
    mo[i] = platform::LoadLE32(padded, 8 * i + 4);
    // Reed-Solomon: 8 key bytes to one S-box key word; the words are used in reverse order.
    std::uint32_t word = 0;
    for (int row = 0; row < 4; ++row) {
      std::uint8_t v = 0;
      for (std::size_t c = 0; c < 8; ++c) {
        v ^= GfMul(kRs[row][c], padded[8 * i + c], kRsPoly);
      }
      word |= static_cast<std::uint32_t>(v) << (8 * row);
    }
    // With k = 2, the first 8 key bytes give s[1] and the next 8 give s[0].
    s[k - 1 - i] = word;
  }

  // Multiplying a byte value by kRho repeats it in all four bytes. For i = 3, 2 * i * kRho is
  // 0x06060606 and (2 * i + 1) * kRho is 0x07070707.
  constexpr std::uint32_t kRho = 0x01010101;
  // 20 pairs fill all 40 words of k_.
  for (std::uint32_t i = 0; i < 20; ++i) {
    const std::uint32_t a = H(2 * i * kRho, me, k);
    const std::uint32_t b = std::rotl(H((2 * i + 1) * kRho, mo, k), 8);
    k_[2 * i] = a + b;
    // Only the odd word depends on the configuration; the even word is the same under both rules.
    const std::uint32_t odd =
        config_.odd_subkey == TTwofishOddSubkey::Standard ? a + 2 * b : a + (b >> 1);
    k_[2 * i + 1] = std::rotl(odd, 9);
  }

  // Tabulates g for this key. Each input byte x runs through the q chain keyed by s, and each
  // resulting byte is stored already multiplied by its MDS column, which is what G and GRol8 XOR
  // together.
  for (std::uint32_t x = 0; x < 256; ++x) {
    std::uint8_t y[4];
    HBytes(x * kRho, s, k, y);
    for (int col = 0; col < 4; ++col) {
      mk_[static_cast<std::size_t>(col)][x] = MdsColumn(col, y[col]);
    }
  }
  // Wipes the stack copy of the key before returning.
  platform::SecureWipe(std::span(padded));
}

void TTwofishCore::EncryptBlock(std::uint8_t* block) const {
  const std::span<std::uint8_t, kBlockSize> bytes(block, kBlockSize);
  // Input whitening uses K[0..3] on little-endian loads.
  std::uint32_t r0 = platform::LoadLE32(bytes, 0) ^ k_[0];
  std::uint32_t r1 = platform::LoadLE32(bytes, 4) ^ k_[1];
  std::uint32_t r2 = platform::LoadLE32(bytes, 8) ^ k_[2];
  std::uint32_t r3 = platform::LoadLE32(bytes, 12) ^ k_[3];
  // Each double round uses rk[0..3] and then moves on by subkey_step words, so step 4 gives
  // disjoint quads and step 2 gives overlapping ones.
  const std::uint32_t* rk = k_.data() + 8;
  for (int j = 0; j < config_.double_rounds; ++j, rk += config_.subkey_step) {
    std::uint32_t t0 = G(r0);
    std::uint32_t t1 = GRol8(r1);
    // Each half round uses t0 + t1 and t0 + 2 * t1 plus a round key. One word is XORed and then
    // rotated right; the other is rotated left and then XORed.
    r2 = std::rotr(r2 ^ (t0 + t1 + rk[0]), 1);
    r3 = std::rotl(r3, 1) ^ (t0 + 2 * t1 + rk[1]);
    t0 = G(r2);
    t1 = GRol8(r3);
    r0 = std::rotr(r0 ^ (t0 + t1 + rk[2]), 1);
    r1 = std::rotl(r1, 1) ^ (t0 + 2 * t1 + rk[3]);
  }
  // Storing r2 and r3 first undoes the swap of the last half round; DecryptWays loads the words
  // back in this same order.
  platform::StoreLE32(bytes, 0, r2 ^ k_[4]);
  platform::StoreLE32(bytes, 4, r3 ^ k_[5]);
  platform::StoreLE32(bytes, 8, r0 ^ k_[6]);
  platform::StoreLE32(bytes, 12, r1 ^ k_[7]);
}

template <std::size_t kWays>
void TTwofishCore::DecryptWays(std::uint8_t* blocks) const {
  // blocks must point to kWays * 16 writable bytes.
  const std::span<std::uint8_t> bytes(blocks, kWays * kBlockSize);
  std::uint32_t r0[kWays];
  std::uint32_t r1[kWays];
  std::uint32_t r2[kWays];
  std::uint32_t r3[kWays];
  for (std::size_t w = 0; w < kWays; ++w) {
    const std::size_t at = w * kBlockSize;
    r2[w] = platform::LoadLE32(bytes, at) ^ k_[4];
    r3[w] = platform::LoadLE32(bytes, at + 4) ^ k_[5];
    r0[w] = platform::LoadLE32(bytes, at + 8) ^ k_[6];
    r1[w] = platform::LoadLE32(bytes, at + 12) ^ k_[7];
  }
  // Starts at the last double round's keys. The standard configuration gives 8 + 4 * 7 = 36 and
  // the variant gives 8 + 2 * 14 = 36, so rk[0..3] are K[36..39] in both.
  const std::uint32_t* rk = k_.data() + 8 + config_.subkey_step * (config_.double_rounds - 1);
  // Inverts EncryptBlock in reverse order: each left rotation becomes a right rotation and the
  // reverse, and rk[2], rk[3] are undone before rk[0], rk[1].
  for (int j = config_.double_rounds - 1; j >= 0; --j, rk -= config_.subkey_step) {
    for (std::size_t w = 0; w < kWays; ++w) {
      const std::uint32_t t0 = G(r2[w]);
      const std::uint32_t t1 = GRol8(r3[w]);
      r0[w] = std::rotl(r0[w], 1) ^ (t0 + t1 + rk[2]);
      r1[w] = std::rotr(r1[w] ^ (t0 + 2 * t1 + rk[3]), 1);
    }
    for (std::size_t w = 0; w < kWays; ++w) {
      const std::uint32_t t0 = G(r0[w]);
      const std::uint32_t t1 = GRol8(r1[w]);
      r2[w] = std::rotl(r2[w], 1) ^ (t0 + t1 + rk[0]);
      r3[w] = std::rotr(r3[w] ^ (t0 + 2 * t1 + rk[1]), 1);
    }
  }
  // Removing the input whitening last restores the plaintext words in their original order.
  for (std::size_t w = 0; w < kWays; ++w) {
    const std::size_t at = w * kBlockSize;
    platform::StoreLE32(bytes, at, r0[w] ^ k_[0]);
    platform::StoreLE32(bytes, at + 4, r1[w] ^ k_[1]);
    platform::StoreLE32(bytes, at + 8, r2[w] ^ k_[2]);
    platform::StoreLE32(bytes, at + 12, r3[w] ^ k_[3]);
  }
}

void TTwofishCore::DecryptBlock(std::uint8_t* block) const {
  DecryptWays<1>(block);
}

void TTwofishCore::DecryptBlocks(std::uint8_t* blocks, std::size_t count) const {
  constexpr std::size_t kWays = 4;
  std::size_t at = 0;
  // Example: count 7 runs one 4-way group on blocks 0..3, one 2-way group on blocks 4..5 and
  // DecryptBlock on block 6; count 0 does nothing.
  for (; at + kWays <= count; at += kWays) {
    DecryptWays<kWays>(blocks + at * kBlockSize);
  }
  // A short field's two or three blocks still gain from interleaving.
  if (count - at >= 2) {
    DecryptWays<2>(blocks + at * kBlockSize);
    at += 2;
  }
  // At most one block is left at this point.
  for (; at < count; ++at) {
    DecryptBlock(blocks + at * kBlockSize);
  }
}

}  // namespace crypto
