#include "platform/secure_wipe.h"

#include <windows.h>

namespace platform {

void SecureWipe(void* data, std::size_t size) noexcept {
  ::SecureZeroMemory(data, size);
}

}  // namespace platform
