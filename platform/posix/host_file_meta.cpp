/*
 * Maps MS-DOS metadata onto host metadata: DOS date and time become a utimensat time pair, and the
 * read-only attribute becomes permission bits.
 */
#include "platform/posix/host_file_meta.h"

#include "platform/file_system.h"
#include "platform/file_time.h"

namespace platform {

std::optional<std::array<timespec, 2>> DosWriteTimes(std::uint16_t dos_date,
                                                     std::uint16_t dos_time) {
  const std::optional<std::int64_t> when = DosDateTimeToUnixSeconds(dos_date, dos_time);
  if (!when) {
    return std::nullopt;
  }
  std::array<timespec, 2> times{};
  times[0].tv_nsec = UTIME_OMIT;
  // Whole seconds only, because the nanoseconds stay zero.
  times[1].tv_sec = static_cast<std::time_t>(*when);
  return times;
}

mode_t ModeWithAttributes(mode_t mode, std::uint32_t attributes) {
  // Drops the file-type bits. For example, 0644 with read-only gives 0444, and without it gives
  // 0644.
  mode &= 07777;
  if ((attributes & kFileAttrReadOnly) != 0) {
    return mode & static_cast<mode_t>(~(S_IWUSR | S_IWGRP | S_IWOTH));
  }
  return mode | S_IWUSR;
}

}  // namespace platform
