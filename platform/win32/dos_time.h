#pragma once
// MS-DOS date-times (local time) and Windows file times (UTC), for the Win32 backend.

#include <cstdint>
#include <optional>

#include "platform/win32/windows_api.h"

namespace platform::win32 {

// The file time of an MS-DOS date and time taken as local time (daylight saving as it was on
// that date), or nothing when the date-time is not valid.
std::optional<FILETIME> DosToFileTime(std::uint16_t dos_date, std::uint16_t dos_time);

}  // namespace platform::win32
