#include "crypto/cipher_modes.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "platform/secure_wipe.h"

namespace crypto {
namespace {

// Bytes of ciphertext deciphered together by a chained decode: a multiple of both block sizes.
constexpr std::size_t kDecodeRun = 256;

// target = a ^ b over one block, byte by byte, each byte read before it is written, so target
// may be a or b. No copy of the bytes is left behind on the stack.
template <std::size_t kBlock>
void XorBlock(std::uint8_t* target, const std::uint8_t* a, const std::uint8_t* b) {
  for (std::size_t i = 0; i < kBlock; ++i) {
    target[i] = static_cast<std::uint8_t>(a[i] ^ b[i]);
  }
}

// The two chained modes differ only in what a ciphertext block C leaves in F: mode 0 (this
// framework's own chaining, not ciphertext stealing) F := C ^ F, CBC F := C.
template <std::size_t kBlock>
void Feed(bool cts, std::uint8_t* f, const std::uint8_t* c) {
  if (cts) {
    XorBlock<kBlock>(f, f, c);
  } else {
    std::memcpy(f, c, kBlock);
  }
}

// Modes 0 and 1. Full blocks: encode C = E(P ^ F), decode P = D(C) ^ F, then Feed. A tail of
// r bytes, both ways: T = E(F), output = input ^ T[0..r), and mode 0 then F := T ^ F.
template <std::size_t kBlock, bool kEncode>
void Chained(bool cts, const IBlockCipher& cipher, const std::uint8_t* source, std::uint8_t* target,
             std::size_t length, std::uint8_t* f, const std::uint8_t* tail_keystream) {
  const std::size_t full = length - length % kBlock;
  if constexpr (kEncode) {
    for (std::size_t at = 0; at < full; at += kBlock) {
      std::uint8_t c[kBlock];
      XorBlock<kBlock>(c, source + at, f);
      cipher.EncryptBlock(c);
      Feed<kBlock>(cts, f, c);
      std::memcpy(target + at, c, kBlock);
    }
  } else {
    // D(C) needs no feedback: a run of blocks is deciphered together, then chained.
    std::uint8_t run[kDecodeRun];
    for (std::size_t at = 0; at < full; at += kDecodeRun) {
      const std::size_t count = std::min(kDecodeRun, full - at);
      std::memcpy(run, source + at, count);
      cipher.DecryptBlocks(run, count / kBlock);
      for (std::size_t i = 0; i < count; i += kBlock) {
        std::uint8_t c[kBlock];
        std::memcpy(c, source + at + i, kBlock);  // read before the plain block overwrites it
        XorBlock<kBlock>(target + at + i, run + i, f);
        Feed<kBlock>(cts, f, c);
      }
    }
    platform::SecureWipe(run, std::min(kDecodeRun, full));  // deciphered bytes
  }
  const std::size_t tail = length - full;
  if (tail == 0) {
    return;
  }
  std::uint8_t t[kBlock];
  if (full == 0 && tail_keystream != nullptr) {
    std::memcpy(t, tail_keystream, kBlock);
  } else {
    std::memcpy(t, f, kBlock);
    cipher.EncryptBlock(t);
  }
  for (std::size_t i = 0; i < tail; ++i) {
    target[full + i] = static_cast<std::uint8_t>(source[full + i] ^ t[i]);
  }
  if (cts) {
    XorBlock<kBlock>(f, t, f);
  }
  platform::SecureWipe(t, kBlock);  // keystream
}

// Modes 2 and 3, one byte at a time: T = E(F), y = x ^ T[0], F shifts down by one byte and
// takes the ciphertext byte (CFB) or T[0] (OFB) at its end.
template <std::size_t kBlock, bool kEncode>
void ByteFeedback(bool ofb, const IBlockCipher& cipher, const std::uint8_t* source,
                  std::uint8_t* target, std::size_t length, std::uint8_t* f) {
  std::uint8_t t[kBlock];
  for (std::size_t i = 0; i < length; ++i) {
    std::memcpy(t, f, kBlock);
    cipher.EncryptBlock(t);
    const std::uint8_t x = source[i];
    const auto y = static_cast<std::uint8_t>(x ^ t[0]);
    std::memmove(f, f + 1, kBlock - 1);
    f[kBlock - 1] = ofb ? t[0] : (kEncode ? y : x);
    target[i] = y;
  }
  platform::SecureWipe(t, kBlock);  // keystream
}

// Mode 4: each full block alone, F unused; a tail is copied as it is, so it stays plain.
template <std::size_t kBlock, bool kEncode>
void Ecb(const IBlockCipher& cipher, const std::uint8_t* source, std::uint8_t* target,
         std::size_t length) {
  const std::size_t full = length - length % kBlock;
  std::uint8_t t[kBlock];
  for (std::size_t at = 0; at < full; at += kBlock) {
    std::memcpy(t, source + at, kBlock);
    if constexpr (kEncode) {
      cipher.EncryptBlock(t);
    } else {
      cipher.DecryptBlock(t);
    }
    std::memcpy(target + at, t, kBlock);
  }
  if (length > full && target != source) {
    std::memmove(target + full, source + full, length - full);
  }
  platform::SecureWipe(t, kBlock);  // the last block, plain on one side
}

template <std::size_t kBlock, bool kEncode>
void InMode(TCipherMode mode, const IBlockCipher& cipher, const std::uint8_t* source,
            std::uint8_t* target, std::size_t length, std::uint8_t* f,
            const std::uint8_t* tail_keystream) {
  switch (mode) {
    case TCipherMode::CTS:
    case TCipherMode::CBC:
      Chained<kBlock, kEncode>(mode == TCipherMode::CTS, cipher, source, target, length, f,
                               tail_keystream);
      break;
    case TCipherMode::CFB:
    case TCipherMode::OFB:
      ByteFeedback<kBlock, kEncode>(mode == TCipherMode::OFB, cipher, source, target, length, f);
      break;
    case TCipherMode::ECB:
      Ecb<kBlock, kEncode>(cipher, source, target, length);
      break;
  }
}

template <bool kEncode>
void Dispatch(TCipherMode mode, const IBlockCipher& cipher, const std::uint8_t* source,
              std::uint8_t* target, std::size_t length, std::uint8_t* feedback,
              const std::uint8_t* tail_keystream) {
  // Blowfish and GOST have 8-byte blocks, Twofish 16.
  assert(cipher.BlockSize() == 8 || cipher.BlockSize() == 16);
  if (cipher.BlockSize() == 8) {
    InMode<8, kEncode>(mode, cipher, source, target, length, feedback, tail_keystream);
  } else {
    InMode<16, kEncode>(mode, cipher, source, target, length, feedback, tail_keystream);
  }
}

}  // namespace

std::optional<TCipherMode> CipherModeOf(std::uint8_t stored) {
  if (stored > static_cast<std::uint8_t>(TCipherMode::ECB)) {
    return std::nullopt;
  }
  return static_cast<TCipherMode>(stored);
}

bool TailTakesKeystream(TCipherMode mode) {
  return mode == TCipherMode::CTS || mode == TCipherMode::CBC;
}

void EncodeInMode(TCipherMode mode, const IBlockCipher& cipher, const std::uint8_t* source,
                  std::uint8_t* target, std::size_t length, std::uint8_t* feedback,
                  const std::uint8_t* tail_keystream) {
  Dispatch<true>(mode, cipher, source, target, length, feedback, tail_keystream);
}

void DecodeInMode(TCipherMode mode, const IBlockCipher& cipher, const std::uint8_t* source,
                  std::uint8_t* target, std::size_t length, std::uint8_t* feedback,
                  const std::uint8_t* tail_keystream) {
  Dispatch<false>(mode, cipher, source, target, length, feedback, tail_keystream);
}

}  // namespace crypto
