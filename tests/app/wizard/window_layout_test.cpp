/*
 * Tests the window layout model three ways. A TWindowLayout must survive a JSON round trip, and
 * malformed input must be refused with std::invalid_argument. ExpectedControls must give, for a
 * page and an install-enable verdict, each shown control's rectangle in main-window coordinates
 * and the buttons' captions and enabled flags, leaving out what is hidden. LayoutDifferences
 * compares those expectations with an actual window, returning one message per departure, ignoring
 * extra controls and optionally allowing a pixel of tolerance on each rectangle value.
 */
#include "app/wizard/window_layout.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using app::TControlState;
using app::TWizardState;

// A linear search by name that returns a pointer into the vector, which is valid only while that
// vector lives unchanged; nullptr means absent, which the tests use to assert that a control is
// not shown.
const TControlState* Find(const std::vector<TControlState>& controls, const std::string& name) {
  for (const TControlState& control : controls) {
    if (control.name == name) {
      return &control;
    }
  }
  return nullptr;
}

TEST(WindowLayout, JsonKeepsEveryField) {
  app::TWindowLayout layout;
  layout.controls = {
      {"Form_Main", "Btn_Next", "button", {544, 410, 97, 28}, "&Suivant", true, true},
      {"Form_Params", "Edit_Societe", "edit", {281, 149, 430, 22}, "Société \"Sud\"", false, true},
  };
  layout.focused = "Edit_Societe";
  // The second control's text holds double quotes and accented letters, so the round trip also
  // exercises string escaping.
  const app::TWindowLayout read = app::ParseLayoutJson(app::LayoutJson(layout));
  ASSERT_EQ(read.controls.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(read.controls[i].form, layout.controls[i].form);
    EXPECT_EQ(read.controls[i].name, layout.controls[i].name);
    EXPECT_EQ(read.controls[i].kind, layout.controls[i].kind);
    EXPECT_EQ(read.controls[i].rect, layout.controls[i].rect);
    EXPECT_EQ(read.controls[i].text, layout.controls[i].text);
    EXPECT_EQ(read.controls[i].enabled, layout.controls[i].enabled);
  }
  EXPECT_EQ(read.focused, "Edit_Societe");
  // An entry with only a name is refused rather than filled with defaults.
  EXPECT_THROW(app::ParseLayoutJson(R"({"controls":[{"name":"X"}]})"), std::invalid_argument);
  EXPECT_THROW(app::ParseLayoutJson("not json"), std::invalid_argument);
}

// Where the tables put the pages' controls in the main window: the page area at (152, 0),
// the parameters page's group box at (3, -1) on it, the finish page's at (4, 112).
TEST(ExpectedControls, PlacePagesInTheMainWindowAndSetTheButtons) {
  struct TCase {
    TWizardState state;
    const char* name;
    app::TRect rect;
  };
  // For example, GroupBox2 sits at 155,-1: the page area's 152,0 plus the group box's own 3,-1.
  const TCase cases[] = {
      {TWizardState::Welcome, "SmoothLabel1", {200, 21, 521, 68}},
      {TWizardState::Contrat, "Memo", {152, 0, 631, 402}},
      {TWizardState::Params, "GroupBox2", {155, -1, 626, 399}},
      {TWizardState::Params, "Edit_Societe", {281, 149, 430, 22}},
      {TWizardState::Params, "Combo_Path", {354, 351, 356, 22}},
      {TWizardState::Finish, "Image3", {689, 307, 81, 88}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<TControlState> expected = app::ExpectedControls(c.state, false);
    const TControlState* const control = Find(expected, c.name);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->rect, c.rect);
  }

  const std::vector<TControlState> params = app::ExpectedControls(TWizardState::Params, false);
  // Btn_Install and Img1 are left out of the parameters page's list altogether; with the rule's
  // verdict false, Btn_Next is listed but disabled and carries the install caption.
  EXPECT_EQ(Find(params, "Btn_Install"), nullptr) << "never shown";
  EXPECT_EQ(Find(params, "Img1"), nullptr);
  EXPECT_FALSE(Find(params, "Btn_Next")->enabled);
  EXPECT_EQ(Find(params, "Btn_Next")->text, "&Installer");
  const std::vector<TControlState> finish = app::ExpectedControls(TWizardState::Finish, true);
  // On the finish page the next and previous buttons are hidden, so they are left out rather than
  // listed as invisible.
  EXPECT_EQ(Find(finish, "Btn_Next"), nullptr);
  EXPECT_EQ(Find(finish, "Btn_Previous"), nullptr);
  EXPECT_EQ(Find(finish, "Btn_Quit")->text, "&Terminer");
}

TEST(LayoutDifferences, NameEachDepartureAndPassOverExtraControls) {
  const std::vector<TControlState> expected = app::ExpectedControls(TWizardState::Welcome, false);
  app::TWindowLayout window;
  window.controls = expected;
  window.controls.push_back({"Form_Main", "Decoration", "panel", {1, 2, 3, 4}, "", true, true});
  // The window is an exact copy of the expected controls plus one control that is not among them,
  // and that extra yields no message.
  EXPECT_TRUE(app::LayoutDifferences(expected, window).empty());

  struct TCase {
    const char* what;
    void (*spoil)(app::TWindowLayout&);
    const char* difference;
  };
  // Each case spoils one property of the copy and expects exactly one message in the form
  // "form.name: property actual, expected wanted", with rectangles written as
  // left,top,width,height.
  const TCase cases[] = {
      {"moved", [](app::TWindowLayout& w) { w.controls[0].rect.left += 1; },
       "Form_Main.Image1: rectangle 1,0,153,401, expected 0,0,153,401"},
      {"disabled",
       [](app::TWindowLayout& w) {
         for (TControlState& c : w.controls) {
           // Clears only Btn_Next's flag and leaves every other control's flag as it was.
           c.enabled = c.enabled && c.name != "Btn_Next";
         }
       },
       "Form_Main.Btn_Next: enabled false, expected true"},
      {"other caption",
       [](app::TWindowLayout& w) {
         for (TControlState& c : w.controls) {
           if (c.name == "Btn_Quit") {
             c.text = "&Terminer";
           }
         }
       },
       "Form_Main.Btn_Quit: text \"&Terminer\", expected \"&Quitter\""},
      {"missing", [](app::TWindowLayout& w) { w.controls.erase(w.controls.begin()); },
       "Form_Main.Image1: missing"},
      {"another form's", [](app::TWindowLayout& w) { w.controls[0].form = "Form_Finish"; },
       "Form_Main.Image1: missing"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    app::TWindowLayout spoilt = window;
    c.spoil(spoilt);
    EXPECT_EQ(app::LayoutDifferences(expected, spoilt), std::vector<std::string>{c.difference});
  }

  // Above 96 DPI a pixel of rounding either way is allowed when asked for, and no more.
  app::TWindowLayout rounded = window;
  rounded.controls[0].rect.width -= 1;
  rounded.controls[1].rect.top += 1;
  // A width short by 1 and a top off by 1 both fall within a tolerance of 1.
  EXPECT_TRUE(app::LayoutDifferences(expected, rounded, 1).empty());
  // The width is now 151, two pixels from the expected 153, which is outside the tolerance and is
  // reported with both rectangles.
  rounded.controls[0].rect.width -= 1;
  EXPECT_EQ(app::LayoutDifferences(expected, rounded, 1),
            std::vector<std::string>{"Form_Main.Image1: rectangle 0,0,151,401, expected 0,0,153,401"});
}

}  // namespace
