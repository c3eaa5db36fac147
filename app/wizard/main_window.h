#pragma once
// The main window as every window builds it: its caption, client size and font, its
// controls (the side banner, the two hidden glyph holders, the page area and the three
// buttons), the captions the buttons take on the way, and the quit confirmation.

#include <span>

#include "app/wizard/control_table.h"

namespace app {

inline constexpr char kMainWindowCaption[] = "Software ZELMORIC Installer v  3.6";
inline constexpr char kApplicationTitle[] = "Software ZELMORIC Installer";
inline constexpr int kMainClientWidth = 784;
inline constexpr int kMainClientHeight = 442;
inline constexpr TFontDef kMainWindowFont = kMsSansSerif11;

// The next button's captions, in its next and install states, and the quit button's, before
// and after the installation's point of no return.
inline constexpr char kNextCaption[] = "&Suivant";
inline constexpr char kInstallCaption[] = "&Installer";
inline constexpr char kQuitCaption[] = "&Quitter";
inline constexpr char kFinishedQuitCaption[] = "&Terminer";

// Asked at every close of the main window, whatever page shows; Yes closes it.
inline constexpr char kQuitConfirmText[] =
    "Etes vous sur de vouloir quitter l'assistant d'installation ?";

// The main window's controls in creation order, at creation (the welcome page's state).
std::span<const TControlDef> MainWindowControls();

}  // namespace app
