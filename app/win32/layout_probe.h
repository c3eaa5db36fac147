#pragma once
// What the Win32 main window shows at one moment, as the wizard's layout report has it: every
// visible named control with its form, name, kind, rectangle relative to the main window's
// client area, text, enabled and visible state, and the control that has the focus. And which
// of those controls cannot show their text whole at the screen's DPI.

#include "app/win32/win32_api.h"

#include <string>
#include <vector>

#include "app/wizard/window_layout.h"

namespace app {

TWindowLayout ProbeLayout(HWND main_window);

// The visible named controls whose text runs past their rectangle, measured in their own
// font: a label's text wrapped where the label wraps, a skinned button's caption on one line.
// Each as "Form.Name needs W x H, has W x H" (device pixels). Empty when every text fits.
std::vector<std::string> ClippedTexts(HWND main_window);

}  // namespace app
