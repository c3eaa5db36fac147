#pragma once
// What the Win32 main window shows at one moment, as the wizard's layout report has it: every
// visible named control with its form, name, kind, rectangle relative to the main window's
// client area, text, enabled and visible state, and the control that has the focus.

#include "app/win32/win32_api.h"

#include "app/wizard/window_layout.h"

namespace app {

TWindowLayout ProbeLayout(HWND main_window);

}  // namespace app
