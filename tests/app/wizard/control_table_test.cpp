#include "app/wizard/control_table.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <vector>

#include "app/wizard/finish_page.h"
#include "app/wizard/main_window.h"
#include "app/wizard/params_page.h"
#include "app/wizard/text_pages.h"

namespace {

struct TForm {
  const char* name;
  std::span<const app::TControlDef> controls;
};

std::vector<TForm> Forms() {
  return {{"main window", app::MainWindowControls()}, {"welcome", app::WelcomePageControls()},
          {"agreement", app::ContratPageControls()},  {"parameters", app::ParamsPageControls()},
          {"finish", app::FinishPageControls()},      {"finish group", app::FinishGroupControls()}};
}

// A window chains the tab order by rank and finds each control by name: a rank given twice
// or skipped, or a name used twice, would put the focus or a lookup on the wrong control.
TEST(ControlTables, NamesAreUniqueAndTabOrdersRunFromZeroWithoutGaps) {
  for (const TForm& form : Forms()) {
    SCOPED_TRACE(form.name);
    std::set<std::string> names;
    std::set<int> ranks;
    int focusable = 0;
    for (const app::TControlDef& control : form.controls) {
      EXPECT_TRUE(names.insert(control.name).second) << control.name;
      if (control.tab_order != app::kNoTabStop) {
        ++focusable;
        EXPECT_TRUE(ranks.insert(control.tab_order).second) << control.name;
      }
    }
    if (focusable > 0) {
      EXPECT_EQ(*ranks.begin(), 0);
      EXPECT_EQ(*ranks.rbegin(), focusable - 1);
    }
  }
}

TEST(FindControl, FindsByNameAndRefusesAnUnknownOne) {
  EXPECT_EQ(app::FindControl(app::MainWindowControls(), "Btn_Next").rect,
            (app::TRect{544, 410, 97, 28}));
  EXPECT_THROW(app::FindControl(app::MainWindowControls(), "Btn_Nothing"), std::out_of_range);
}

}  // namespace
