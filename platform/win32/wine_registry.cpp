#include "platform/wine_registry.h"

namespace platform {

// On Windows the installation writes the real registry: there is no prefix to carry it into.
bool WinePrefixReachable() {
  return false;
}

bool ImportIntoWinePrefix(const std::string&, const std::vector<TWineValue>&, bool) {
  return false;
}

}  // namespace platform
