#pragma once
// The parameters page as every window builds it: its controls on the group box GroupBox2
// (the instructions, the telephone warning, the fourteen framed edits, the capital, the
// folder picker, the progress bar and the hidden install button), the labels and red stars
// beside the edits, and their texts and hints. What the edits take (maximum lengths, which
// are mandatory) is the installation's own list, kParamFields.

#include <span>

#include "app/wizard/control_table.h"

namespace app {

inline constexpr char kParamsPageCaption[] = "Paramètres";
// GroupBox2 on the page; every control below lies on it, its rectangle relative to it.
inline constexpr TRect kParamsGroupRect{3, -1, 626, 399};

inline constexpr TFontDef kParamsEditFont{"Tahoma", 12, false};
inline constexpr TFontDef kParamsLabelFont{"MS Sans Serif", 12, true};
inline constexpr TFontDef kParamsStarFont{"MS Sans Serif", 15, true};
inline constexpr TFontDef kParamsInstructionsFont{"Tahoma", 12, true};

// The instructions' first numbered line up to its parentheses, where a star sits between
// them (two blanks wide).
inline constexpr char kInstructionsBeforeStar[] =
    "1- Remplir les champs par les informations correctes. (";
// The top of the instructions' star; its left is measured, so that it stays between the
// parentheses whatever font stands in.
inline constexpr int kInstructionsStarTop = 38;

// The page's controls in creation order, which is the tab order of those that take the
// focus.
std::span<const TControlDef> ParamsPageControls();

// A label left of a control, and the red star after it when the field is mandatory.
struct TParamsCaption {
  const char* control;  // the control it stands beside, "Edit_Societe"
  const char* text;     // UTF-8
  int left;             // the label's origin on GroupBox2, before it makes room for the star
  int top;              //   and the control (a stand-in font may be wider)
  int star_left;        // 0: no star; the star's top is the label's
};

std::span<const TParamsCaption> ParamsPageCaptions();

}  // namespace app
