#pragma once
// The wizard's states and what the main window's three buttons show in each: welcome,
// agreement, parameters, installing (past the point of no return) and finish. The next and
// previous buttons move between the first three; the installation procedure leads on to the
// other two. Every window sets its buttons from ButtonsIn, so they agree in every state.

#include <cstdint>
#include <optional>

namespace app {

enum class TWizardState : std::uint8_t { Welcome, Contrat, Params, Installing, Finish };

// Which of the main window's two pictures the next button shows.
enum class TNextGlyph : std::uint8_t {
  Next,     // Img1's
  Install,  // Img2's
};

struct TButtonsState {
  bool previous_visible;
  bool previous_enabled;
  bool next_visible;
  bool next_enabled;
  const char* next_caption;  // UTF-8
  TNextGlyph next_glyph;
  const char* quit_caption;  // UTF-8
};

// The buttons in `state`; `install_enabled` is the install-enable rule's verdict on the
// parameters page's values, which only the parameters state reads.
TButtonsState ButtonsIn(TWizardState state, bool install_enabled);

// Where the next and previous buttons lead from `state`: nothing where the button does not
// move to another page (on the parameters page the next button runs the installation, which
// moves on by itself once past its checks).
std::optional<TWizardState> AfterNext(TWizardState state);
std::optional<TWizardState> AfterPrevious(TWizardState state);

}  // namespace app
