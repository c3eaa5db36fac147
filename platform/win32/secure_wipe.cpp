#include "platform/secure_wipe.h"

#include <windows.h>

namespace platform {

void SecureWipe(void* data, std::size_t size) noexcept {
  if (size != 0) {  // an empty buffer may have no address at all
    ::SecureZeroMemory(data, size);
  }
}

}  // namespace platform
