#include "app/wizard/main_window.h"

namespace app {
namespace {

// clang-format off
constexpr TControlDef kMainWindowControls[] = {
    {"Image1", TControlKind::Picture, {0, 0, 153, 401}, kMainWindowFont, kNoTabStop, "", "",
     true, true},
    // The next button's glyph in its next state, then in its install state: never shown
    // themselves.
    {"Img1", TControlKind::Picture, {8, 408, 16, 16}, kMainWindowFont, kNoTabStop, "", "",
     false, true},
    {"Img2", TControlKind::Picture, {32, 408, 16, 16}, kMainWindowFont, kNoTabStop, "", "",
     false, true},
    {"Panel_Work_Area", TControlKind::Panel, {152, 0, 633, 401}, kMainWindowFont, kNoTabStop,
     "", "", true, true},
    {"Btn_Previous", TControlKind::Button, {440, 410, 97, 28}, kTahoma13Bold, 1, "&Précédent",
     "Etape précédente", true, false},
    {"Btn_Next", TControlKind::Button, {544, 410, 97, 28}, kTahoma13Bold, 0, kNextCaption,
     "Etape suivante", true, true},
    {"Btn_Quit", TControlKind::Button, {678, 410, 97, 28}, kTahoma13Bold, 2, kQuitCaption,
     "Quitter l'assistant d'installation", true, true},
};
// clang-format on

}  // namespace

std::span<const TControlDef> MainWindowControls() {
  return kMainWindowControls;
}

}  // namespace app
