#pragma once
// A block cipher as the modes of operation see it: its block size and its transforms of whole
// blocks with the key it holds. Nothing here knows of modes, feedback or passwords.

#include <cstddef>
#include <cstdint>

namespace crypto {

class IBlockCipher {
 public:
  virtual ~IBlockCipher() = default;

  // Bytes per block: 8 or 16 for every cipher of this library.
  virtual std::size_t BlockSize() const = 0;
  // Enciphers / deciphers one block of BlockSize() bytes in place with the current schedule.
  virtual void EncryptBlock(std::uint8_t* block) const = 0;
  virtual void DecryptBlock(std::uint8_t* block) const = 0;
  // Deciphers `count` consecutive blocks in place, each on its own; a cipher may work on
  // several blocks at once.
  virtual void DecryptBlocks(std::uint8_t* blocks, std::size_t count) const = 0;
};

}  // namespace crypto
