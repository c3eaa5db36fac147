/*
 * Reads the local wall-clock time from Windows and copies each field, year through milliseconds,
 * into a TLocalDateTime.
 */
#include "platform/local_time.h"

#include "platform/win32/windows_api.h"

namespace platform {

TLocalDateTime LocalNow() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  return TLocalDateTime{now.wYear,   now.wMonth,  now.wDay,         now.wHour,
                        now.wMinute, now.wSecond, now.wMilliseconds};
}

}  // namespace platform
