#pragma once
// The installation's own error, apart from the engines': what the procedure, its record and
// the uninstallation raise when the installation cannot be made whole or read back.

#include <string>

#include "platform/error.h"

namespace app {

// Raised by the procedure itself after the commit point: the package could not be unpacked
// whole, or the record of what was installed cannot be written.
class EInstallError final : public platform::EError {
 public:
  explicit EInstallError(const std::string& message) : EError(message) {}
};

}  // namespace app
