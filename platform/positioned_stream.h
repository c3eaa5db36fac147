#pragma once
// The byte stores the engines read and write at explicit positions: a host file or a buffer in
// memory behind one interface. The archive component reads archives through it; the database
// file reader reads and writes database files and memory databases through it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/file.h"

namespace platform {

// Not thread-safe: one user at a time. Implementations own what they read and write.
class TPositionedStream {
 public:
  TPositionedStream() = default;
  TPositionedStream(const TPositionedStream&) = delete;
  TPositionedStream& operator=(const TPositionedStream&) = delete;
  virtual ~TPositionedStream() = default;

  // Reads up to buffer.size() bytes at `position`; returns the count delivered, fewer (or
  // none) at the end. Bytes not delivered keep what the buffer held. Host errors raise
  // EPlatformError.
  virtual std::size_t ReadAt(std::uint64_t position, std::span<std::uint8_t> buffer) = 0;
  // Writes all of `data` at `position`, growing the stream; a gap reads as zeros. Host errors
  // raise EPlatformError.
  virtual void WriteAt(std::uint64_t position, std::span<const std::uint8_t> data) = 0;
  // Bytes in the stream.
  virtual std::uint64_t Size() const = 0;
};

// An open host file.
class TFilePositionedStream final : public TPositionedStream {
 public:
  explicit TFilePositionedStream(TFile file) : file_(std::move(file)) {}
  std::size_t ReadAt(std::uint64_t position, std::span<std::uint8_t> buffer) override {
    return file_.ReadAt(position, buffer);
  }
  void WriteAt(std::uint64_t position, std::span<const std::uint8_t> data) override {
    file_.WriteAt(position, data);
  }
  std::uint64_t Size() const override { return file_.Size(); }

 private:
  TFile file_;
};

// Reads another stream through a window of `kWindowSize` bytes, so that many small reads
// close to each other (headers, names, short entries one after another) cost one read of the
// stream beneath. Reads of a window or more go straight through. A write goes through and
// drops the window.
class TReadBufferedStream final : public TPositionedStream {
 public:
  static constexpr std::size_t kWindowSize = 64 * 1024;
  explicit TReadBufferedStream(std::unique_ptr<TPositionedStream> inner)
      : inner_(std::move(inner)) {}
  std::size_t ReadAt(std::uint64_t position, std::span<std::uint8_t> buffer) override;
  void WriteAt(std::uint64_t position, std::span<const std::uint8_t> data) override;
  std::uint64_t Size() const override { return inner_->Size(); }

 private:
  std::unique_ptr<TPositionedStream> inner_;
  std::vector<std::uint8_t> window_;  // bytes of the stream from window_start_, short at its end
  std::uint64_t window_start_ = 0;
};

// Bytes in memory, owned by the stream.
class TMemoryPositionedStream final : public TPositionedStream {
 public:
  TMemoryPositionedStream() = default;
  explicit TMemoryPositionedStream(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
  std::size_t ReadAt(std::uint64_t position, std::span<std::uint8_t> buffer) override;
  void WriteAt(std::uint64_t position, std::span<const std::uint8_t> data) override;
  std::uint64_t Size() const override { return bytes_.size(); }

  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
  std::vector<std::uint8_t>& MutableBytes() { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
};

}  // namespace platform
