#pragma once
// A control's rectangle as the forms give it: left, top, width and height in pixels,
// relative to the window (or page) that holds it.

namespace app {

struct TRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;

  friend bool operator==(const TRect&, const TRect&) = default;
};

}  // namespace app
