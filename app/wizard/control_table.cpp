/*
 * Gives each control kind its layout name and finds a TControlDef by name in a form's table. The
 * lookup is a linear scan from the front that compares names as strings rather than pointers. It
 * returns a reference into the caller's span, so the table must outlive that reference, and with
 * duplicate names the first entry wins.
 */
#include "app/wizard/control_table.h"

#include <stdexcept>
#include <string>

namespace app {

std::string_view ControlKindName(TControlKind kind) {
  switch (kind) {
    case TControlKind::Picture:
      return "picture";
    case TControlKind::Panel:
      return "panel";
    case TControlKind::Button:
      return "button";
    case TControlKind::Label:
      return "label";
    case TControlKind::Memo:
      return "memo";
    case TControlKind::Edit:
      return "edit";
    case TControlKind::NumericEdit:
      return "numeric edit";
    case TControlKind::FolderPicker:
      return "folder picker";
    case TControlKind::ProgressBar:
      return "progress bar";
    case TControlKind::GroupBox:
      return "group box";
  }
  // Only a value outside the enumerators ends here; it gets the generic name.
  return "control";
}

const TControlDef& FindControl(std::span<const TControlDef> controls, std::string_view name) {
  for (const TControlDef& control : controls) {
    if (name == control.name) {
      return control;
    }
  }
  throw std::out_of_range("no control named \"" + std::string(name) + "\"");
}

}  // namespace app
