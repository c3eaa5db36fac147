#include "app/win32/layout_probe.h"

#include "app/win32/control_names.h"
#include "app/win32/dpi.h"
#include "app/win32/win32_text.h"

namespace app {

TWindowLayout ProbeLayout(HWND main_window) {
  TWindowLayout layout;
  for (const TNamedControl& control : ControlNames().Living()) {
    if (!IsChild(main_window, control.handle) || !IsWindowVisible(control.handle)) {
      continue;
    }
    RECT rect;
    GetWindowRect(control.handle, &rect);
    MapWindowPoints(HWND_DESKTOP, main_window, reinterpret_cast<POINT*>(&rect), 2);
    std::string text;
    if (control.kind != TControlKind::Picture && control.kind != TControlKind::Panel &&
        control.kind != TControlKind::GroupBox) {
      text = Utf8Of(WithoutCr(WindowText(control.handle)));
    }
    layout.controls.push_back({control.form, control.name,
                               std::string(ControlKindName(control.kind)),
                               TRect{Unscaled(rect.left), Unscaled(rect.top),
                                     Unscaled(rect.right) - Unscaled(rect.left),
                                     Unscaled(rect.bottom) - Unscaled(rect.top)},
                               text, IsWindowEnabled(control.handle) != FALSE, true});
  }
  HWND const focus = GetFocus();
  if (focus != nullptr && IsChild(main_window, focus)) {
    if (const TNamedControl* const named = ControlNames().Find(focus)) {
      layout.focused = named->name;
    }
  }
  return layout;
}

}  // namespace app
