#pragma once
// The last-write time of a file as an MS-DOS date-time in local time, the form ZIP entries
// carry, so that extraction can compare a target with an entry.

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// The last-write time of `path` (engine path) as (date << 16) | time, MS-DOS format, local
// time, two-second resolution; nothing when the file does not exist. Times before 1980 give
// 1980-01-01 00:00.
std::optional<std::uint32_t> FileGetDosDateTime(const std::string& path);

// Seconds since the Unix epoch of an MS-DOS date and time taken as local time, or nothing when
// the date-time is not valid. Reads the time zone once per process, like localtime, instead
// of checking the zone file again at every call.
std::optional<std::int64_t> DosDateTimeToUnixSeconds(std::uint16_t dos_date, std::uint16_t dos_time);

}  // namespace platform
