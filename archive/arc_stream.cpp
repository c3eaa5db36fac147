#include "archive/arc_stream.h"

#include "archive/format_util.h"

namespace archive {

void ReadExact(platform::TPositionedStream& stream, std::uint64_t position,
               std::span<std::uint8_t> buffer) {
  if (stream.ReadAt(position, buffer) != buffer.size()) {
    throw EShortRecord();
  }
}

std::size_t TArcFileOutput::Write(std::span<const std::uint8_t> data) {
  try {
    file_.WriteAt(position_, data);
  } catch (const platform::EPlatformError& error) {
    failure_ = error.what();
    return 0;  // the caller turns a short write into a failed entry
  }
  position_ += data.size();
  return data.size();
}

}  // namespace archive
