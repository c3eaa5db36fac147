#pragma once
// A control of the wizard's forms as every window builds it: its name, its kind, its
// rectangle, its font, its place in the tab order, its text and hint, and whether it shows
// and takes input when its form is created. The forms' tables (main_window.h, ...) list their
// controls with it, and a window's layout is checked against those tables.

#include <cstdint>
#include <span>
#include <string_view>

#include "app/wizard/rect.h"

namespace app {

enum class TControlKind : std::uint8_t {
  Picture,
  Panel,
  Button,
  Label,
  Memo,
  Edit,
  NumericEdit,
  FolderPicker,
  ProgressBar,
  GroupBox,
};

// The kind's name in a layout description ("button", "edit", ...).
std::string_view ControlKindName(TControlKind kind);

// A font by the family the forms name, at a height in pixels.
struct TFontDef {
  const char* family;  // "Tahoma" or "MS Sans Serif"; a window may stand another in
  int pixel_size;
  bool bold;

  friend bool operator==(const TFontDef&, const TFontDef&) = default;
};

inline constexpr TFontDef kTahoma13Bold{"Tahoma", 13, true};
inline constexpr TFontDef kMsSansSerif11{"MS Sans Serif", 11, false};

// Tab order: the control's rank among its form's focusable controls; none for a control the
// tab key never reaches.
inline constexpr int kNoTabStop = -1;

struct TControlDef {
  const char* name;  // the control's name, as the window names its own object
  TControlKind kind;
  TRect rect;  // relative to the form that holds the control
  TFontDef font;
  int tab_order;     // kNoTabStop for none
  const char* text;  // caption or content at creation, UTF-8; "" for none
  const char* hint;  // balloon hint, UTF-8; "" for none
  bool visible;      // at creation
  bool enabled;      // at creation
};

// The control named `name` in `controls`; raises std::out_of_range when there is none (a
// programming error in a window that names a control its table lacks).
const TControlDef& FindControl(std::span<const TControlDef> controls, std::string_view name);

}  // namespace app
