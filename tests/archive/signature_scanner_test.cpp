#include "archive/signature_scanner.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/positioned_stream.h"

namespace archive {
namespace {

constexpr std::uint32_t kSignature = 0x06054b50;  // "PK\5\6"

// `size` bytes of filler with the signature's four bytes written at each of `at`; a negative
// entry writes only the first three bytes there (a signature cut short).
std::vector<std::uint8_t> Bytes(std::size_t size, const std::vector<long>& at) {
  std::vector<std::uint8_t> bytes(size, 'x');
  const std::uint8_t signature[] = {'P', 'K', 5, 6};
  for (const long position : at) {
    const std::size_t start = static_cast<std::size_t>(position < 0 ? -position : position);
    const std::size_t length = position < 0 ? 3 : 4;
    for (std::size_t i = 0; i < length && start + i < size; ++i) {
      bytes[start + i] = signature[i];
    }
  }
  return bytes;
}

TEST(TSignatureScanner, FindsEverySignatureWhereverTheChunksEnd) {
  struct TCase {
    const char* what;
    std::size_t size;
    std::vector<long> at;
    std::vector<std::uint64_t> found;
  };
  // Chunks of 8 bytes: consecutive windows overlap by 3 bytes, so a window starts at 0, 5,
  // 10, ...
  const TCase cases[] = {
      {"inside one chunk", 30, {1}, {1}},
      {"across a chunk border", 30, {6}, {6}},
      {"in the last four bytes", 30, {26}, {26}},
      {"one after another", 30, {2, 6, 14, 22}, {2, 6, 14, 22}},
      {"cut short at the end", 30, {-27}, {}},
      {"a stream shorter than a signature", 3, {}, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    platform::TMemoryPositionedStream stream(Bytes(c.size, c.at));
    TSignatureScanner scanner(stream, kSignature, 8);
    std::vector<std::uint64_t> found;
    for (std::optional<std::uint64_t> at = scanner.Next(0); at; at = scanner.Next(*at + 1)) {
      found.push_back(*at);
    }
    EXPECT_EQ(found, c.found);
  }
}

}  // namespace
}  // namespace archive
