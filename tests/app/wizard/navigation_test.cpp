/*
 * Checks the wizard's navigation rules as plain functions, with no window involved. ButtonsIn
 * turns a page and the install-enable verdict into the visibility, enabled flags, captions and
 * glyph of the wizard's buttons, and AfterNext and AfterPrevious give the page a button leads to,
 * or nullopt where it leads nowhere. Each test walks a table of cases under a SCOPED_TRACE that
 * names the page, so a failing row can be told apart from the others.
 */
#include "app/wizard/navigation.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using app::TNextGlyph;
using app::TWizardState;

// Readable page names for the traces; the closing "?" gives a return for a value outside the
// listed enumerators, which the switch alone would leave without one.
const char* Name(TWizardState state) {
  switch (state) {
    case TWizardState::Welcome:
      return "welcome";
    case TWizardState::Contrat:
      return "agreement";
    case TWizardState::Params:
      return "parameters";
    case TWizardState::Installing:
      return "installing";
    case TWizardState::Finish:
      return "finish";
  }
  return "?";
}

TEST(ButtonsIn, EachStateShowsItsButtons) {
  struct TCase {
    TWizardState state;
    bool install_enabled;
    bool previous_visible, previous_enabled, next_visible, next_enabled;
    const char* next_caption;
    TNextGlyph glyph;
    const char* quit_caption;
  };
  // The install-enable rule's verdict counts on the parameters page only.
  const TCase cases[] = {
      {TWizardState::Welcome, false, true, false, true, true, "&Suivant", TNextGlyph::Next,
       "&Quitter"},
      {TWizardState::Contrat, false, true, true, true, true, "&Suivant", TNextGlyph::Next,
       "&Quitter"},
      {TWizardState::Params, false, true, true, true, false, "&Installer", TNextGlyph::Install,
       "&Quitter"},
      {TWizardState::Params, true, true, true, true, true, "&Installer", TNextGlyph::Install,
       "&Quitter"},
      {TWizardState::Installing, true, true, false, true, false, "&Installer", TNextGlyph::Install,
       "&Terminer"},
      {TWizardState::Finish, true, false, false, false, false, "&Installer", TNextGlyph::Install,
       "&Terminer"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << Name(c.state) << ", rule " << c.install_enabled);
    // For example, the two parameters rows differ only in the rule flag, and only next_enabled
    // follows it; the installing row keeps the install caption and glyph but gets the finishing
    // quit caption.
    const app::TButtonsState buttons = app::ButtonsIn(c.state, c.install_enabled);
    EXPECT_EQ(buttons.previous_visible, c.previous_visible);
    EXPECT_EQ(buttons.previous_enabled, c.previous_enabled);
    EXPECT_EQ(buttons.next_visible, c.next_visible);
    EXPECT_EQ(buttons.next_enabled, c.next_enabled);
    // Both captions are const char*, so they are wrapped in std::string to compare their text
    // rather than their addresses.
    EXPECT_EQ(std::string(buttons.next_caption), c.next_caption);
    EXPECT_EQ(buttons.next_glyph, c.glyph);
    EXPECT_EQ(std::string(buttons.quit_caption), c.quit_caption);
  }
}

TEST(AfterNextAndPrevious, MoveOnlyBetweenTheFirstThreePages) {
  struct TCase {
    TWizardState from;
    std::optional<TWizardState> next, previous;
  };
  // The parameters page's next button runs the installation, which moves on by itself; past
  // the point of no return neither button leads anywhere.
  const TCase cases[] = {
      {TWizardState::Welcome, TWizardState::Contrat, std::nullopt},
      {TWizardState::Contrat, TWizardState::Params, TWizardState::Welcome},
      {TWizardState::Params, std::nullopt, TWizardState::Contrat},
      {TWizardState::Installing, std::nullopt, std::nullopt},
      {TWizardState::Finish, std::nullopt, std::nullopt},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(Name(c.from));
    // Both sides are optionals, so a nullopt expected against a returned page, or the reverse,
    // fails the check.
    EXPECT_EQ(app::AfterNext(c.from), c.next);
    EXPECT_EQ(app::AfterPrevious(c.from), c.previous);
  }
}

}  // namespace
