#pragma once
// How the wizard's Win32 pages open web addresses: through one opener, the shell's by default
// (ShellExecuteA with the verb "open" and SW_SHOW, the address as given in the ANSI code
// page). Tests and scripted tours install a recorder for the lifetime of a guard.

#include "app/win32/win32_api.h"

#include <string>

#include "platform/url_opener.h"

namespace app {

// Opens addresses through the shell on behalf of `window`; the result is not reported.
class TShellUrlOpener final : public platform::IUrlOpener {
 public:
  void SetWindow(HWND window) { window_ = window; }
  bool OpenUrl(const std::string& address) override;

 private:
  HWND window_ = nullptr;  // not owned
};

// The installed opener; the shell's when none is installed.
platform::IUrlOpener& UrlOpener();
// The shell's opener, to tell it its window.
TShellUrlOpener& ShellUrlOpener();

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
