#pragma once
// The byte stores of the archive component besides the archive itself (a platform positioned
// stream over a host file, or memory for an in-memory archive): reading the archive exactly,
// and the output of one decoded entry (a target file, memory, or nothing when an entry is
// only tested).

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/file.h"
#include "platform/positioned_stream.h"

namespace archive {

// Reads exactly buffer.size() bytes of `stream` at `position`; raises the stream read error
// (EShortRecord, "Stream read error") when the stream ends first.
void ReadExact(platform::TPositionedStream& stream, std::uint64_t position,
               std::span<std::uint8_t> buffer);

// Where a decoded entry goes. Write returns the count written; fewer than asked means the
// output failed (a full disk, for instance) and the entry fails with it.
class TArcOutput {
 public:
  virtual ~TArcOutput() = default;
  virtual std::size_t Write(std::span<const std::uint8_t> data) = 0;
};

// Appends to an open file; a failed write is reported as a short count, and the host's
// reason for it is kept.
class TArcFileOutput final : public TArcOutput {
 public:
  // `file` is not owned and must stay open while this output is used.
  explicit TArcFileOutput(platform::TFile& file) : file_(file) {}
  std::size_t Write(std::span<const std::uint8_t> data) override;
  // The host's message for the write that failed; empty while none has.
  const std::string& Failure() const { return failure_; }

 private:
  platform::TFile& file_;
  std::uint64_t position_ = 0;
  std::string failure_;
};

class TArcMemoryOutput final : public TArcOutput {
 public:
  std::size_t Write(std::span<const std::uint8_t> data) override {
    bytes_.insert(bytes_.end(), data.begin(), data.end());
    return data.size();
  }
  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
};

// Takes every byte and keeps none: the output of an entry that is only tested.
class TArcNullOutput final : public TArcOutput {
 public:
  std::size_t Write(std::span<const std::uint8_t> data) override { return data.size(); }
};

}  // namespace archive
