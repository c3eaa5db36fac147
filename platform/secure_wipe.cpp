/*
 * Forwards to explicit_bzero, whose stores the compiler may not remove.
 */
#include "platform/secure_wipe.h"

#include <string.h>

namespace platform {

void SecureWipe(void* data, std::size_t size) noexcept {
  ::explicit_bzero(data, size);
}

}  // namespace platform
