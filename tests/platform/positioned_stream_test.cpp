/*
 * Tests TReadBufferedStream, which wraps another TPositionedStream and serves reads from a window
 * of kWindowSize bytes. Reads anywhere must give the bytes beneath, nearby small reads must cost
 * one read beneath, and writes must be seen by later reads. TCountingStream counts the reads that
 * reach the wrapped memory stream. Its counter is shared so a test can still see it after handing
 * the stream over to the buffered one.
 */
#include "platform/positioned_stream.h"

#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using platform::TMemoryPositionedStream;
using platform::TPositionedStream;
using platform::TReadBufferedStream;

// A memory stream that counts the reads it serves, to see what reaches the stream beneath.
class TCountingStream final : public TPositionedStream {
 public:
  explicit TCountingStream(std::vector<std::uint8_t> bytes) : memory_(std::move(bytes)) {}
  std::size_t ReadAt(std::uint64_t position, std::span<std::uint8_t> buffer) override {
    // The counter lives in a shared_ptr so it outlives the move of this stream into the buffered
    // stream's ownership.
    ++*reads_;
    return memory_.ReadAt(position, buffer);
  }
  void WriteAt(std::uint64_t position, std::span<const std::uint8_t> data) override {
    memory_.WriteAt(position, data);
  }
  std::uint64_t Size() const override { return memory_.Size(); }
  std::shared_ptr<int> Reads() const { return reads_; }

 private:
  TMemoryPositionedStream memory_;
  std::shared_ptr<int> reads_ = std::make_shared<int>(0);
};

std::vector<std::uint8_t> Pattern(std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) {
    // The i / 251 term means no byte equals the one 256 places later (7 * 256 wraps to 0, but the
    // term grows), so a read from a shifted window shows.
    bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
  }
  return bytes;
}

constexpr std::size_t kWindow = TReadBufferedStream::kWindowSize;

// Every read gives the bytes of the stream beneath, whatever the window holds: across its
// borders, at and past the end, and reads larger than the window.
TEST(TReadBufferedStream, ReadsGiveTheBytesBeneathAcrossWindowBordersAndTheEnd) {
  const std::size_t size = 3 * kWindow + 1000;
  const std::vector<std::uint8_t> bytes = Pattern(size);
  TReadBufferedStream stream(std::make_unique<TCountingStream>(bytes));
  struct TCase {
    std::uint64_t position;
    std::size_t length;
  };
  // The cases cover a read from the start, one inside a window, one straddling a border, and a
  // return to an earlier window after a later one. They also include reads past the end and at it,
  // a zero-length read, and reads longer than a window.
  const TCase cases[] = {
      {0, 30},                   {30, 12},         {kWindow - 10, 30},  {kWindow + 5, 100},
      {10, 20},                  {size - 5, 30},   {size, 4},           {size + 100, 4},
      {kWindow / 2, kWindow},    {1, 2 * kWindow}, {2 * kWindow - 1, 1}, {0, 0},
      {2 * kWindow + 7, 30000},  {kWindow, kWindow - 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE("read of " + std::to_string(c.length) + " at " + std::to_string(c.position));
    // Bytes past the returned count must stay 0xEE, so a read that writes beyond its count is
    // caught.
    std::vector<std::uint8_t> got(c.length, 0xEE);
    const std::size_t expected_count =
        c.position >= size ? 0 : std::min<std::size_t>(c.length, size - c.position);
    ASSERT_EQ(stream.ReadAt(c.position, got), expected_count);
    for (std::size_t i = 0; i < expected_count; ++i) {
      ASSERT_EQ(got[i], bytes[c.position + i]) << "byte " << i;
    }
    for (std::size_t i = expected_count; i < c.length; ++i) {
      ASSERT_EQ(got[i], 0xEE) << "byte " << i << " past the end was changed";
    }
  }
}

TEST(TReadBufferedStream, SmallReadsNearEachOtherCostOneReadBeneath) {
  auto inner = std::make_unique<TCountingStream>(Pattern(4 * kWindow));
  const std::shared_ptr<int> reads = inner->Reads();
  TReadBufferedStream stream(std::move(inner));
  std::uint8_t header[30];
  // Positions 0, 1000, 2000 and so on up to kWindow - 30 all fall inside the first window, so only
  // the first read goes beneath.
  for (std::uint64_t position = 0; position + sizeof header <= kWindow; position += 1000) {
    stream.ReadAt(position, header);
  }
  EXPECT_EQ(*reads, 1);
}

TEST(TReadBufferedStream, AWriteIsSeenByTheNextRead) {
  TReadBufferedStream stream(std::make_unique<TCountingStream>(Pattern(1000)));
  std::uint8_t before[4];
  ASSERT_EQ(stream.ReadAt(100, before), 4u);
  const std::uint8_t data[] = {1, 2, 3, 4};
  // This write lands inside the window filled by the read above, so the next read must not serve
  // the stale bytes.
  stream.WriteAt(100, data);
  stream.WriteAt(1000, data);  // growing the stream
  std::uint8_t after[4];
  ASSERT_EQ(stream.ReadAt(100, after), 4u);
  EXPECT_EQ(std::vector<std::uint8_t>(after, after + 4), std::vector<std::uint8_t>(data, data + 4));
  EXPECT_EQ(stream.Size(), 1004u);
  ASSERT_EQ(stream.ReadAt(1000, after), 4u);
  EXPECT_EQ(after[3], 4);
}

}  // namespace
