#pragma once
// How the engines' file metadata maps onto the host's: the last-write time of an MS-DOS date
// and time, and the read-only attribute as the write permission. Shared by the services that
// set them by path and by open descriptor, so that both set the same.

#include <sys/stat.h>

#include <array>
#include <cstdint>
#include <ctime>
#include <optional>

namespace platform {

// The time pair futimens and utimensat take: the access time left as the system keeps it, the
// last-write time from an MS-DOS date and time taken as local time. Nothing when the
// date-time is not valid.
std::optional<std::array<timespec, 2>> DosWriteTimes(std::uint16_t dos_date,
                                                     std::uint16_t dos_time);

// `mode` with the read-only attribute of `attributes` applied: without write permission for
// anyone when set, writable by the owner when not; every other permission bit kept.
mode_t ModeWithAttributes(mode_t mode, std::uint32_t attributes);

}  // namespace platform
