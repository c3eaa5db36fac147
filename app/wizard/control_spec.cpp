/*
 * Gives each control kind the name a layout description uses, and looks up a TControlSpec by name
 * in a table. FindControl scans the span from the front and returns a reference into it, so the
 * table must outlive that reference. If two entries share a name, the first one wins.
 */
#include "app/wizard/control_spec.h"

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
  // Reached only for a value outside the enumerators, such as one cast from an integer.
  return "control";
}

const TControlSpec& FindControl(std::span<const TControlSpec> controls, std::string_view name) {
  for (const TControlSpec& control : controls) {
    if (name == control.name) {
      return control;
    }
  }
  // The message quotes the missing name, so a wrong name in a window shows up in the error text.
  throw std::out_of_range("no control named \"" + std::string(name) + "\"");
}

}  // namespace app
