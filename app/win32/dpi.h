#pragma once
// The screen's dots per inch against the forms' 96. The forms give every size in pixels at 96
// DPI; on a screen of 120 or 144 DPI the whole window grows by the same factor (rectangles,
// fonts, pictures, frames), so that no text is cut. At 96 DPI every size is the forms' own.
// The layout report gives rectangles back in the forms' pixels.

#include "app/wizard/rect.h"

namespace app {

// The system's DPI, read once (the program declares itself DPI-aware in its manifest).
int ScreenDpi();

// `pixels` at 96 DPI in the screen's pixels, rounded to the nearest; and back.
int Scaled(int pixels);
TRect Scaled(const TRect& rect);
int Unscaled(int device_pixels);
// The factor itself (1.0 at 96 DPI).
float ScaleFactor();

}  // namespace app
