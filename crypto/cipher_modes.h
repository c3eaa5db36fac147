#pragma once
// The five modes of the cipher framework, apart from the block ciphers: each takes a cipher's
// block operations and the feedback register F it is given, and transforms a buffer of any
// length. TEncrypt keeps F and the mode and calls these; the bytes they produce are those of
// the files the product wrote, so every detail here is frozen.

#include <cstddef>
#include <cstdint>

namespace crypto {

class TEncrypt;
enum class TCipherMode : std::uint8_t;

// Transforms `length` bytes of `source` into `target` (the same buffer, or not overlapping) in
// `mode` with `cipher`, continuing from `feedback` (BlockSize bytes, updated). A tail that
// follows no full block uses `tail_keystream` as E(F) when given (the caller's cached E(IV)
// while F is IV). Precondition: the cipher's block size is 8 or 16 bytes.
void EncodeInMode(TCipherMode mode, const TEncrypt& cipher, const std::uint8_t* source,
                  std::uint8_t* target, std::size_t length, std::uint8_t* feedback,
                  const std::uint8_t* tail_keystream);
void DecodeInMode(TCipherMode mode, const TEncrypt& cipher, const std::uint8_t* source,
                  std::uint8_t* target, std::size_t length, std::uint8_t* feedback,
                  const std::uint8_t* tail_keystream);

}  // namespace crypto
