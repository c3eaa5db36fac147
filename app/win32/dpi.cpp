/*
 * Converts layout pixels drawn for 96 dots per inch to the screen's resolution. The screen's value
 * is read once and kept. A failed read falls back to 96, which means no scaling.
 */
#include "app/win32/dpi.h"

#include "app/win32/win32_api.h"

namespace app {
namespace {

constexpr int kFormDpi = 96;

}  // namespace

int ScreenDpi() {
  static const int dpi = [] {
    HDC const screen = GetDC(nullptr);
    const int found = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return found > 0 ? found : kFormDpi;
  }();
  return dpi;
}

int Scaled(int pixels) {
  return MulDiv(pixels, ScreenDpi(), kFormDpi);
}

TRect Scaled(const TRect& rect) {
  // Both edges scaled, so that neighbouring controls keep meeting where they met.
  const int left = Scaled(rect.left);
  const int top = Scaled(rect.top);
  // A control whose right edge is 15 and a neighbour whose left edge is 15 both map to Scaled(15),
  // so rounding opens no gap and makes no overlap between them.
  return {left, top, Scaled(rect.left + rect.width) - left, Scaled(rect.top + rect.height) - top};
}

int Unscaled(int device_pixels) {
  return MulDiv(device_pixels, kFormDpi, ScreenDpi());
}

float ScaleFactor() {
  return static_cast<float>(ScreenDpi()) / kFormDpi;
}

}  // namespace app
