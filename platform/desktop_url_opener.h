#pragma once
// Opening a web address with the desktop's own opener, for programs that have no window
// toolkit of their own (the unattended installation). On POSIX desktops that is xdg-open.

#include <string>

#include "platform/url_opener.h"

namespace platform {

class TDesktopUrlOpener final : public IUrlOpener {
 public:
  // Starts the opener with `address` (Windows-1252, given to it in UTF-8) as its one
  // argument, never through a shell, and waits for it to hand over. False when the opener
  // is missing or fails.
  bool OpenUrl(const std::string& address) override;
};

}  // namespace platform
