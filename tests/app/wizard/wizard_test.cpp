// The wizard driven as a window drives it: the pages it shows and the buttons it sets as the
// operator moves, the install-enable rule, the quit confirmation, and the installation's
// guards (never from another page, never from inside itself, no close while it runs).
#include "app/wizard/wizard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/core/install.h"
#include "tests/app/fakes.h"

namespace app_test {
namespace {

using app::TWizardState;
using platform::TDialogButton;

// Records what the wizard told it; the parameters page's values are whatever the test puts in.
class TRecordingWindow final : public app::IWizardWindow {
 public:
  void ShowPage(TWizardState page) override { pages.push_back(page); }
  void SetButtons(const app::TButtonsState& state) override { buttons = state; }
  app::TInstallValues ParamValues() const override { return values; }
  void ShowInstallProgress(int percent) override { progress.push_back(percent); }
  void Redraw() override {}

  std::vector<TWizardState> pages;
  app::TButtonsState buttons = app::ButtonsIn(TWizardState::Welcome, false);
  app::TInstallValues values;
  std::vector<int> progress;
};

app::TInstallValues Filled() {
  app::TInstallValues values;
  values.societe = "Soci\xE9t\xE9 du Sud";
  values.activite = "Commerce";
  values.adresse = "12, rue des Oliviers";
  values.tel = "71 234 567";
  values.licence = "H\xE9" "di";
  values.path = "D:\\Apps";
  return values;
}

class WizardTest : public ::testing::Test {
 protected:
  TRecordingWindow window_;
  TScriptedDialogs dialogs_;
  platform::TDialogsGuard dialogs_guard_{dialogs_};
  app::TWizard wizard_{window_};
};

TEST_F(WizardTest, ThePagesFollowTheButtonsAndTheButtonsFollowThePage) {
  wizard_.Start();
  // Previous does nothing on the welcome page; next does nothing to the pages of the wizard
  // beyond the parameters page (it installs there, tested below).
  struct TStep {
    void (app::TWizard::*press)();
    TWizardState then;
  };
  const TStep steps[] = {
      {&app::TWizard::Previous, TWizardState::Welcome},
      {&app::TWizard::Next, TWizardState::Contrat},
      {&app::TWizard::Next, TWizardState::Params},
      {&app::TWizard::Previous, TWizardState::Contrat},
      {&app::TWizard::Previous, TWizardState::Welcome},
      {&app::TWizard::Next, TWizardState::Contrat},
  };
  for (const TStep& step : steps) {
    (wizard_.*step.press)();
    EXPECT_EQ(wizard_.State(), step.then);
    EXPECT_STREQ(window_.buttons.next_caption,
                 app::ButtonsIn(step.then, false).next_caption);
    EXPECT_EQ(window_.buttons.previous_enabled, step.then != TWizardState::Welcome);
  }
  // Each move shows a new page; a press that does not move shows none.
  EXPECT_EQ(window_.pages,
            (std::vector{TWizardState::Welcome, TWizardState::Contrat, TWizardState::Params,
                         TWizardState::Contrat, TWizardState::Welcome, TWizardState::Contrat}));
  EXPECT_TRUE(dialogs_.requests.empty());
}

TEST_F(WizardTest, TheNextButtonFollowsTheInstallEnableRuleOnTheParametersPageOnly) {
  wizard_.Start();
  window_.values = Filled();
  wizard_.FieldsChanged();  // on the welcome page: the buttons stay the page's own
  EXPECT_STREQ(window_.buttons.next_caption, "&Suivant");
  EXPECT_TRUE(window_.buttons.next_enabled);

  wizard_.Next();
  wizard_.Next();
  // A parameters page that comes up with values already there (the window's, here) shows
  // the rule's verdict at once.
  EXPECT_TRUE(window_.buttons.next_enabled);
  window_.values.tel.clear();
  wizard_.FieldsChanged();
  EXPECT_FALSE(window_.buttons.next_enabled);
  EXPECT_STREQ(window_.buttons.next_caption, "&Installer");
  window_.values.tel = "71 234 567";
  wizard_.FieldsChanged();
  EXPECT_TRUE(window_.buttons.next_enabled);
}

TEST_F(WizardTest, EveryCloseAsksAndOnlyYesCloses) {
  wizard_.Start();
  for (const auto& [answer, closes] :
       {std::pair{TDialogButton::Yes, true}, std::pair{TDialogButton::No, false},
        std::pair{TDialogButton::None, false}}) {
    dialogs_.answers = {answer};
    EXPECT_EQ(wizard_.CloseAllowed(), closes);
  }
  ASSERT_EQ(dialogs_.requests.size(), 3U);
  EXPECT_EQ(dialogs_.requests[0].text, "Etes vous sur de vouloir quitter l'assistant d'installation ?");
  EXPECT_EQ(dialogs_.requests[0].default_button, TDialogButton::Yes);
}

TEST_F(WizardTest, AStoppedInstallationRefusesCloseAndReentryWhileItRunsAndMayBeRunAgain) {
  wizard_.Start();
  EXPECT_EQ(wizard_.Install(), app::TInstallOutcome::Stopped);  // not on the parameters page
  EXPECT_TRUE(dialogs_.requests.empty());
  wizard_.Next();
  wizard_.Next();
  window_.values = Filled();
  window_.values.path = "Q:\\Nulle\\Part";  // no such folder: the procedure stops in a box

  // While the box is open the procedure is running: a close is refused without a box of its
  // own, and the next button and a second installation do nothing.
  std::vector<bool> close_allowed;
  dialogs_.on_ask = [&] {
    if (!wizard_.Installing()) {
      return;
    }
    close_allowed.push_back(wizard_.CloseAllowed());
    wizard_.Next();
    EXPECT_EQ(wizard_.Install(), app::TInstallOutcome::Stopped);
  };
  EXPECT_EQ(wizard_.Install(), app::TInstallOutcome::Stopped);
  EXPECT_EQ(close_allowed, std::vector<bool>{false});
  ASSERT_EQ(dialogs_.requests.size(), 1U);
  EXPECT_EQ(dialogs_.requests[0].text, app::kPathMissingText);

  // An orderly stop leaves the page as it was, ready for another try.
  EXPECT_FALSE(wizard_.Installing());
  EXPECT_FALSE(wizard_.PastCommitPoint());
  EXPECT_EQ(wizard_.State(), TWizardState::Params);
  EXPECT_TRUE(window_.buttons.previous_enabled);
  EXPECT_STREQ(window_.buttons.quit_caption, "&Quitter");
  wizard_.Next();
  EXPECT_EQ(dialogs_.requests.size(), 2U);
  dialogs_.answers = {TDialogButton::Yes};
  EXPECT_TRUE(wizard_.CloseAllowed());
}

}  // namespace
}  // namespace app_test
