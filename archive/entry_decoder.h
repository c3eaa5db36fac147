#pragma once
// Decoding one entry's stored data: traditional PKWARE decryption (asking for another password
// while the one given does not open the entry), stored or deflated data read in chunks sized
// to the memory available, and the CRC-32 of what came out. The archive component decodes
// every entry through it and keeps the size and CRC-32 tests against the directory.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace platform {
class TPositionedStream;
}  // namespace platform

namespace archive {

class TArcOutput;

// Where an entry's data lie and how they were stored: what the local header and the
// directory entry say together.
struct TEntryData {
  std::uint64_t start = 0;   // absolute offset of the data, past the local header
  std::uint64_t size = 0;    // bytes of data, the encryption header included
  std::uint16_t method = 0;  // kMethodStored or kMethodDeflated
  bool encrypted = false;
  // What the last byte of the encryption header decrypts to with the right password.
  std::uint8_t password_check = 0;
  // The directory's 32-bit sizes, which set the expected output per chunk.
  std::uint32_t uncompressed_size32 = 0;
  std::uint32_t compressed_size32 = 0;
};

// What a decoding delivered to its output.
struct TDecodedData {
  std::uint64_t written = 0;  // bytes
  std::uint32_t crc = 0;      // CRC-32 of those bytes
};

enum class TPasswordAnswer : std::uint8_t {
  Retry,    // another password was entered: try it
  UseAsIs,  // decode with the password as it is, right or not
  Skip,     // skip the entry
};

// The component's part in a decoding.
struct TDecodeCallbacks {
  // Called while the password does not open the entry. Empty: the password is used as it is.
  std::function<TPasswordAnswer()> ask_password;
  // Called before each chunk with the data bytes consumed and the entry's size; false stops
  // the decoding, which then reports what it delivered so far. Empty: no progress.
  std::function<bool(std::uint64_t consumed, std::uint64_t total)> progress;
};

// True when `password` opens the encrypted entry `data`: its encryption header decrypts to
// the check byte. False when it does not, or the header is not in the stream.
bool PasswordOpens(platform::TPositionedStream& stream, const TEntryData& data,
                   const std::string& password);

// Decodes `data` from `stream` into `output` with the password `password` refers to (which
// ask_password may change). Returns what was delivered, or nothing when the entry fails: data
// the stream does not hold, a damaged deflate stream, an output that took fewer bytes than
// given, or a skipped password. Raises std::bad_alloc when the inflater cannot start; stream
// errors pass through.
std::optional<TDecodedData> DecodeEntryData(platform::TPositionedStream& stream,
                                            const TEntryData& data, const std::string& password,
                                            const TDecodeCallbacks& callbacks, TArcOutput& output);

}  // namespace archive
