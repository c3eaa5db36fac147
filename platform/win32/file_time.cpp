/*
 * Converts between MS-DOS packed date-times and Windows file times. DosToFileTime unpacks the
 * fields, checks their ranges, and turns local time into UTC with the daylight rules in force at
 * that moment. FileGetDosDateTime goes the other way from a file's last-write time, and
 * DosDateTimeToUnixSeconds builds on DosToFileTime.
 */
#include "platform/file_time.h"

#include "platform/win32/dos_time.h"
#include "platform/win32/windows_api.h"

namespace platform {
namespace win32 {

std::optional<FILETIME> DosToFileTime(std::uint16_t dos_date, std::uint16_t dos_time) {
  SYSTEMTIME local{};
  // Date bits: years since 1980 in bits 15 to 9, month in 8 to 5, day in 4 to 0.
  local.wYear = static_cast<WORD>(((dos_date >> 9) & 0x7F) + 1980);
  local.wMonth = static_cast<WORD>((dos_date >> 5) & 0x0F);
  local.wDay = static_cast<WORD>(dos_date & 0x1F);
  // Time bits: hour in 15 to 11, minute in 10 to 5, halved second in 4 to 0; 0x6000 gives
  // 12:00:00.
  local.wHour = static_cast<WORD>((dos_time >> 11) & 0x1F);
  local.wMinute = static_cast<WORD>((dos_time >> 5) & 0x3F);
  // Seconds are stored halved: a field of 29 gives 58.
  local.wSecond = static_cast<WORD>((dos_time & 0x1F) * 2);
  if (local.wMonth < 1 || local.wMonth > 12 || local.wDay < 1 || local.wHour > 23 ||
      local.wMinute > 59 || local.wSecond > 59) {
    return std::nullopt;
  }
  SYSTEMTIME utc{};
  FILETIME file_time{};
  // SystemTimeToFileTime refuses a day the month does not have.
  if (!TzSpecificLocalTimeToSystemTime(nullptr, &local, &utc) ||
      !SystemTimeToFileTime(&utc, &file_time)) {
    return std::nullopt;
  }
  return file_time;
}

}  // namespace win32

std::optional<std::uint32_t> FileGetDosDateTime(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(win32::Wide(path).c_str(), GetFileExInfoStandard, &data)) {
    return std::nullopt;
  }
  FILETIME local{};
  WORD date = 0;
  WORD time = 0;
  if (!FileTimeToLocalFileTime(&data.ftLastWriteTime, &local) ||
      !FileTimeToDosDateTime(&local, &date, &time)) {
    // Time conversion failed, for example for a time outside the MS-DOS range. (1 << 5) | 1 sets
    // month 1 and day 1 with year field 0, giving 0x00210000 with time zero.
    return std::uint32_t{(1 << 5) | 1} << 16;  // before 1980: 1980-01-01 00:00
  }
  return (std::uint32_t{date} << 16) | time;
}

std::optional<std::int64_t> DosDateTimeToUnixSeconds(std::uint16_t dos_date,
                                                     std::uint16_t dos_time) {
  const std::optional<FILETIME> when = win32::DosToFileTime(dos_date, dos_time);
  if (!when) {
    return std::nullopt;
  }
  ULARGE_INTEGER ticks{};
  ticks.LowPart = when->dwLowDateTime;
  ticks.HighPart = when->dwHighDateTime;
  constexpr std::uint64_t kTicksPerSecond = 10000000;
  constexpr std::uint64_t kEpochTicks = 116444736000000000;  // 1970-01-01 in file time
  // File time counts 100-nanosecond ticks, so the epoch's ticks are subtracted and the rest is
  // divided by ten million. MS-DOS years start after 1970, so the difference does not go negative.
  return static_cast<std::int64_t>((ticks.QuadPart - kEpochTicks) / kTicksPerSecond);
}

}  // namespace platform
