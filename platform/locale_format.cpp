/*
 * Reads the host's formats once, on the first call, then returns that copy.
 */
#include "platform/locale_format.h"

namespace platform {

const TLocaleFormat& UserLocaleFormat() {
  static const TLocaleFormat format = ReadUserLocaleFormat();
  return format;
}

}  // namespace platform
