#include "app/win32/url_opening.h"

#include <shellapi.h>

namespace app {
namespace {

platform::IUrlOpener* g_opener = nullptr;  // not owned; null: the shell's

}  // namespace

bool TShellUrlOpener::OpenUrl(const std::string& address) {
  // The address goes as it is, in the ANSI code page: blanks and "&" of the registration
  // summary reach the browser as the summary holds them.
  const HINSTANCE result = ShellExecuteA(window_, "open", address.c_str(), nullptr, nullptr, SW_SHOW);
  return reinterpret_cast<INT_PTR>(result) > 32;
}

TShellUrlOpener& ShellUrlOpener() {
  static TShellUrlOpener shell;
  return shell;
}

platform::IUrlOpener& UrlOpener() {
  return g_opener != nullptr ? *g_opener : ShellUrlOpener();
}

TUrlOpenerGuard::TUrlOpenerGuard(platform::IUrlOpener& opener) : previous_(g_opener) {
  g_opener = &opener;
}

TUrlOpenerGuard::~TUrlOpenerGuard() {
  g_opener = previous_;
}

}  // namespace app
