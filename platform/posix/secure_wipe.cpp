#include "platform/secure_wipe.h"

#include <string.h>

namespace platform {

void SecureWipe(void* data, std::size_t size) noexcept {
  if (size != 0) {  // an empty buffer may have no address at all
    ::explicit_bzero(data, size);
  }
}

}  // namespace platform
