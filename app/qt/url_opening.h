#pragma once
// How the wizard's pages open web addresses: through one opener, the desktop's by default
// (the toolkit's opener, which hands the address to the desktop as one argument, never
// through a shell). Tests and headless runs install a recorder for the lifetime of a guard.

#include <string>

#include "platform/url_opener.h"

namespace app {

// Opens addresses with the desktop's default browser; failures are not reported.
class TToolkitUrlOpener final : public platform::IUrlOpener {
 public:
  bool OpenUrl(const std::string& address) override;
};

// The installed opener; the desktop's when none is installed.
platform::IUrlOpener& UrlOpener();

// Installs `opener` (not owned; must outlive the guard) and restores the previous one.
class TUrlOpenerGuard final {
 public:
  explicit TUrlOpenerGuard(platform::IUrlOpener& opener);
  ~TUrlOpenerGuard();
  TUrlOpenerGuard(const TUrlOpenerGuard&) = delete;
  TUrlOpenerGuard& operator=(const TUrlOpenerGuard&) = delete;

 private:
  platform::IUrlOpener* previous_;  // not owned
};

}  // namespace app
