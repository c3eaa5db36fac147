#include "platform/file_time.h"

#include <sys/stat.h>

#include <ctime>

#include "platform/host_path.h"

namespace platform {

std::optional<std::uint32_t> FileGetDosDateTime(const std::string& path) {
  struct stat info {};
  if (::stat(HostPath(path).c_str(), &info) != 0) {
    return std::nullopt;
  }
  std::tm local{};
  const std::time_t when = info.st_mtime;
  if (::localtime_r(&when, &local) == nullptr || local.tm_year < 80) {
    return (std::uint32_t{(0 << 9) | (1 << 5) | 1} << 16);
  }
  const std::uint32_t date = static_cast<std::uint32_t>(((local.tm_year - 80) << 9) |
                                                        ((local.tm_mon + 1) << 5) | local.tm_mday);
  const std::uint32_t time =
      static_cast<std::uint32_t>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
  return (date << 16) | time;
}

std::optional<std::int64_t> DosDateTimeToUnixSeconds(std::uint16_t dos_date,
                                                     std::uint16_t dos_time) {
  std::tm local{};
  local.tm_year = ((dos_date >> 9) & 0x7F) + 80;
  local.tm_mon = ((dos_date >> 5) & 0x0F) - 1;
  local.tm_mday = dos_date & 0x1F;
  local.tm_hour = (dos_time >> 11) & 0x1F;
  local.tm_min = (dos_time >> 5) & 0x3F;
  local.tm_sec = (dos_time & 0x1F) * 2;
  if (local.tm_mon < 0 || local.tm_mon > 11 || local.tm_mday < 1 || local.tm_hour > 23 ||
      local.tm_min > 59 || local.tm_sec > 59) {
    return std::nullopt;
  }
  // The fields read as UTC, then moved by the zone's offset at that instant; a second step
  // settles the offset on the far side of a daylight-saving change. (mktime would do the same
  // but checks the zone file at every call, one system call per extracted file.)
  const std::time_t as_utc = ::timegm(&local);
  if (as_utc == static_cast<std::time_t>(-1)) {
    return std::nullopt;
  }
  std::time_t when = as_utc;
  for (int step = 0; step < 2; ++step) {
    std::tm zone{};
    if (::localtime_r(&when, &zone) == nullptr) {
      return std::nullopt;
    }
    when = as_utc - zone.tm_gmtoff;
  }
  return static_cast<std::int64_t>(when);
}

}  // namespace platform
