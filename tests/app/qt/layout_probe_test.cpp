#include "app/qt/layout_probe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/qt/folder_picker.h"
#include "app/qt/framed_edit.h"
#include "app/qt/params.h"
#include "wizard_fixture.h"

namespace {

using app::TWizardState;

class ProbeLayoutTest : public app_test::WizardTest {};

// The window at every step of the way through the pages, held against the forms' tables and
// the buttons' states: what the tour writes beside its screenshots, and what any window of
// the wizard must show.
TEST_F(ProbeLayoutTest, EachStepShowsWhatTheTablesPlace) {
  const auto expect_layout = [this](TWizardState state, bool install_enabled) {
    const app::TWindowLayout shown = app::ProbeLayout(*main_);
    EXPECT_EQ(app::LayoutDifferences(app::ExpectedControls(state, install_enabled), shown),
              std::vector<std::string>{});
  };
  {
    SCOPED_TRACE("welcome");
    expect_layout(TWizardState::Welcome, false);
  }
  main_->Btn_Next->click();
  {
    SCOPED_TRACE("agreement");
    expect_layout(TWizardState::Contrat, false);
  }
  main_->Btn_Next->click();
  {
    SCOPED_TRACE("parameters, empty");
    expect_layout(TWizardState::Params, false);
  }
  app::TForm_Params& page = *app::Form_Params;
  page.Edit_Societe->setText(QStringLiteral("ZELMORIC"));
  page.Edit_Activite->setText(QStringLiteral("Commerce"));
  page.Edit_Adresse->setText(QStringLiteral("1 rue X"));
  page.Edit_Tel->setText(QStringLiteral("712345678"));
  page.Edit_Licence->setText(QStringLiteral("M. Ben Salah"));
  page.Combo_Path->SetText(QStringLiteral("D:\\"));
  {
    SCOPED_TRACE("parameters, filled");
    expect_layout(TWizardState::Params, true);
    const app::TWindowLayout shown = app::ProbeLayout(*main_);
    for (const app::TControlState& control : shown.controls) {
      if (control.name == "Edit_Tel") {
        EXPECT_EQ(control.text, "712345678");
      }
    }
  }
  main_->Btn_Previous->click();
  {
    SCOPED_TRACE("back to the agreement");
    expect_layout(TWizardState::Contrat, false);
  }
}

}  // namespace
