#pragma once
// The Qt window's report of what it shows (window_layout.h): every visible named control
// under a window, found by its object name, with the form it belongs to. The tour writes it
// beside each screenshot; the tests hold it against the forms' tables.

#include "app/wizard/window_layout.h"

class QWidget;

namespace app {

// The visible named controls under `window` (the forms themselves and unnamed widgets left
// out), their rectangles relative to `window`, and the focused control.
TWindowLayout ProbeLayout(const QWidget& window);

}  // namespace app
