/*
 * Reads what the main window shows for the layout report and for the clipping check. Both
 * functions walk the registry of named controls and skip any that is not a visible child of the
 * main window. ProbeLayout maps each screen rectangle into the main window's client coordinates
 * and then into unscaled form pixels. ClippedTexts compares the size a label's or button's text
 * needs with the control's client area, both in device pixels.
 */
#include "app/win32/layout_probe.h"

#include "app/win32/control_names.h"
#include "app/win32/dpi.h"
#include "app/win32/view.h"
#include "app/win32/views.h"
#include "app/win32/win32_text.h"

namespace app {
namespace {

// The size a button's caption takes on one line in the button's font (mnemonic marks not
// counted, as the skin draws it).
SIZE CaptionExtent(HWND button) {
  const std::wstring caption = WindowText(button);
  HDC const dc = GetDC(button);
  // The button's own font is selected so the measure matches what the button draws; the old object
  // goes back before the DC is released.
  HGDIOBJ const old = SelectObject(
      dc, reinterpret_cast<HGDIOBJ>(SendMessageW(button, WM_GETFONT, 0, 0)));
  RECT rect{0, 0, 0, 0};
  // With DT_CALCRECT nothing is drawn: the empty rectangle is widened to the text's extent.
  DrawTextW(dc, caption.c_str(), -1, &rect, DT_CALCRECT | DT_SINGLELINE);
  SelectObject(dc, old);
  ReleaseDC(button, dc);
  return {rect.right - rect.left, rect.bottom - rect.top};
}

}  // namespace

TWindowLayout ProbeLayout(HWND main_window) {
  TWindowLayout layout;
  for (const TNamedControl& control : ControlNames().Living()) {
    if (!IsChild(main_window, control.handle) || !IsWindowVisible(control.handle)) {
      continue;
    }
    RECT rect;
    GetWindowRect(control.handle, &rect);
    // Two points: the rectangle's two corners, from screen coordinates to the main window's client
    // coordinates.
    MapWindowPoints(HWND_DESKTOP, main_window, reinterpret_cast<POINT*>(&rect), 2);
    std::string text;
    // Pictures, panels and group boxes have no meaningful text and report an empty string.
    if (control.kind != TControlKind::Picture && control.kind != TControlKind::Panel &&
        control.kind != TControlKind::GroupBox) {
      text = Utf8Of(WithoutCr(WindowText(control.handle)));
    }
    // Width and height are differences of separately unscaled edges, so they agree with the
    // reported left and top.
    layout.controls.push_back({control.form, control.name,
                               std::string(ControlKindName(control.kind)),
                               TRect{Unscaled(rect.left), Unscaled(rect.top),
                                     Unscaled(rect.right) - Unscaled(rect.left),
                                     Unscaled(rect.bottom) - Unscaled(rect.top)},
                               text, IsWindowEnabled(control.handle) != FALSE, true});
  }
  HWND const focus = GetFocus();
  if (focus != nullptr && IsChild(main_window, focus)) {
    // A focused window that is not in the registry leaves focused at its default.
    if (const TNamedControl* const named = ControlNames().Find(focus)) {
      layout.focused = named->name;
    }
  }
  return layout;
}

std::vector<std::string> ClippedTexts(HWND main_window) {
  std::vector<std::string> clipped;
  for (const TNamedControl& control : ControlNames().Living()) {
    if (!IsChild(main_window, control.handle) || !IsWindowVisible(control.handle)) {
      continue;
    }
    RECT client;
    GetClientRect(control.handle, &client);
    SIZE needed{0, 0};
    if (control.kind == TControlKind::Label) {
      const auto* const label = dynamic_cast<const TLabelView*>(ViewOf(control.handle));
      // A Label entry with no TLabelView behind it cannot be measured and is skipped, not
      // reported.
      if (label == nullptr) {
        continue;
      }
      // Measured at the label's own client width, so the text wraps where the label wraps.
      needed = label->TextExtent(client.right);
    } else if (control.kind == TControlKind::Button) {
      needed = CaptionExtent(control.handle);
    } else {
      continue;
    }
    // Example: a caption needing 90 x 16 in an 80 x 23 client is too wide, and is reported with
    // both sizes.
    if (needed.cx > client.right || needed.cy > client.bottom) {
      clipped.push_back(control.form + "." + control.name + " needs " + std::to_string(needed.cx) +
                        " x " + std::to_string(needed.cy) + ", has " +
                        std::to_string(client.right) + " x " + std::to_string(client.bottom));
    }
  }
  return clipped;
}

}  // namespace app
