#include "app/qt/url_opening.h"

#include <QDesktopServices>
#include <QUrl>

#include "app/qt/text_1252.h"

namespace app {
namespace {

platform::IUrlOpener* g_opener = nullptr;  // not owned; null: the desktop's

}  // namespace

bool TToolkitUrlOpener::OpenUrl(const std::string& address) {
  // Tolerant parsing keeps the address as given: blanks and "&" of the registration summary
  // reach the browser as the summary holds them.
  return QDesktopServices::openUrl(QUrl(FromWindows1252(address), QUrl::TolerantMode));
}

platform::IUrlOpener& UrlOpener() {
  static TToolkitUrlOpener desktop;
  return g_opener != nullptr ? *g_opener : desktop;
}

TUrlOpenerGuard::TUrlOpenerGuard(platform::IUrlOpener& opener) : previous_(g_opener) {
  g_opener = &opener;
}

TUrlOpenerGuard::~TUrlOpenerGuard() {
  g_opener = previous_;
}

}  // namespace app
