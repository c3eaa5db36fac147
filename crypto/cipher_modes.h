#pragma once
// The five modes of the cipher framework, apart from the block ciphers: each takes a cipher's
// block operations and the feedback register F it is given, and transforms a buffer of any
// length. TEncrypt keeps F and the mode and calls these; the bytes they produce are those of
// the files the product wrote, so every detail here is frozen.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "crypto/block_cipher.h"

namespace crypto {

// Values of the mode, as stored in the database header's encryption-mode byte (frozen).
enum class TCipherMode : std::uint8_t {
  CTS = 0,  // this framework's chaining: C = E(P ^ F), F := C ^ F (not ciphertext stealing)
  CBC = 1,  // cipher block chaining; a tail is XORed with E(F), F unchanged
  CFB = 2,  // 8-bit cipher feedback
  OFB = 3,  // 8-bit output feedback
  ECB = 4,  // each block alone; a final partial block stays plain
};

// The mode a stored byte names, or nothing for a value no mode has.
std::optional<TCipherMode> CipherModeOf(std::uint8_t stored);

// Whether a tail that follows no full block is XORed with E(F) (the chained modes), so that a
// caller may hand over a cached E(IV) while F is still IV.
bool TailTakesKeystream(TCipherMode mode);

// Transforms `length` bytes of `source` into `target` (the same buffer, or not overlapping) in
// `mode` with `cipher`, continuing from `feedback` (BlockSize bytes, updated). A tail that
// follows no full block uses `tail_keystream` as E(F) when given (the caller's cached E(IV)
// while F is IV). Precondition: the cipher's block size is 8 or 16 bytes.
void EncodeInMode(TCipherMode mode, const IBlockCipher& cipher, const std::uint8_t* source,
                  std::uint8_t* target, std::size_t length, std::uint8_t* feedback,
                  const std::uint8_t* tail_keystream);
void DecodeInMode(TCipherMode mode, const IBlockCipher& cipher, const std::uint8_t* source,
                  std::uint8_t* target, std::size_t length, std::uint8_t* feedback,
                  const std::uint8_t* tail_keystream);

}  // namespace crypto
