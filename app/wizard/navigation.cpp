/*
 * Maps each wizard state to the main window's button layout and to the states the next and
 * previous buttons reach. All three functions are plain switches over the state, sharing no data.
 */
#include "app/wizard/navigation.h"

#include "app/wizard/main_window.h"

namespace app {

// Each brace list follows TButtonsState's field order: previous visible, previous enabled, next
// visible, next enabled, next caption, glyph, quit caption. In Params with install_enabled false,
// for example, the next button reads Installer but stays disabled.
TButtonsState ButtonsIn(TWizardState state, bool install_enabled) {
  switch (state) {
    case TWizardState::Welcome:
      return {true, false, true, true, kNextCaption, TNextGlyph::Next, kQuitCaption};
    case TWizardState::Contrat:
      return {true, true, true, true, kNextCaption, TNextGlyph::Next, kQuitCaption};
    case TWizardState::Params:
      return {true,        true, true, install_enabled, kInstallCaption, TNextGlyph::Install,
              kQuitCaption};
    case TWizardState::Installing:
      return {true, false, true, false, kInstallCaption, TNextGlyph::Install, kFinishedQuitCaption};
    case TWizardState::Finish:
      return {
          false, false, false, false, kInstallCaption, TNextGlyph::Install, kFinishedQuitCaption};
  }
  // Reached only for a value outside the enumerators; it falls back to the welcome layout.
  return ButtonsIn(TWizardState::Welcome, install_enabled);
}

std::optional<TWizardState> AfterNext(TWizardState state) {
  switch (state) {
    case TWizardState::Welcome:
      return TWizardState::Contrat;
    case TWizardState::Contrat:
      return TWizardState::Params;
    // Params, Installing and Finish: the next button moves to no other page from here.
    default:
      return std::nullopt;
  }
}

std::optional<TWizardState> AfterPrevious(TWizardState state) {
  switch (state) {
    case TWizardState::Contrat:
      return TWizardState::Welcome;
    case TWizardState::Params:
      return TWizardState::Contrat;
    // Welcome, Installing and Finish: the previous button leads nowhere from these.
    default:
      return std::nullopt;
  }
}

}  // namespace app
