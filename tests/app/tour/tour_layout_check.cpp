// Holds a wizard tour's layout reports against the wizard's tables: for each step the tour
// photographs with the main window up, the controls the tables place for that step's state,
// with the buttons' texts and states, and the control that has the focus where the tour puts
// it. Any window's tour (Qt, Win32) writes the same steps, so one check serves them all.
//   tour_layout_check DIR [--tolerance PIXELS]
// With a tolerance, a rectangle within that many pixels of the expected one matches it (a
// window drawn at more than 96 DPI reports its rectangles within a pixel of rounding).
// Prints every difference and exits 1 when there is one or a step's report is missing or
// unreadable; 0 when every step matches.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/wizard/navigation.h"
#include "app/wizard/window_layout.h"

namespace {

using app::TWizardState;

struct TStep {
  const char* name;  // the report is DIR/NAME.layout.json
  TWizardState state;
  bool install_enabled;
  const char* focused;  // nullptr: wherever the window puts it
};

// clang-format off
constexpr TStep kSteps[] = {
    {"03_welcome", TWizardState::Welcome, false, "Btn_Next"},
    {"04_agreement", TWizardState::Contrat, false, "Btn_Next"},
    {"05_parameters_empty", TWizardState::Params, false, "Edit_Societe"},
    // The telephone one character short: the rule keeps "&Installer" disabled.
    {"06_parameters_tel_8_chars", TWizardState::Params, false, "Edit_Tel"},
    // The folder picker's list is open, no folder chosen yet.
    {"07_parameters_folder_picker", TWizardState::Params, false, nullptr},
    {"08_parameters_filled_hint", TWizardState::Params, true, "Edit_Societe"},
    {"09_back_to_agreement", TWizardState::Contrat, false, "Btn_Next"},
    {"10_install_confirmation", TWizardState::Params, true, nullptr},
    {"11_installing", TWizardState::Installing, false, nullptr},
    {"12_finish", TWizardState::Finish, false, nullptr},
    {"13_quit_confirmation", TWizardState::Finish, false, nullptr},
};
// clang-format on

}  // namespace

int main(int argc, char** argv) {
  int tolerance = 0;
  if (argc == 4 && std::string(argv[2]) == "--tolerance") {
    tolerance = std::atoi(argv[3]);
  } else if (argc != 2) {
    std::fprintf(stderr, "usage: tour_layout_check DIR [--tolerance PIXELS]\n");
    return 2;
  }
  int differences = 0;
  for (const TStep& step : kSteps) {
    const std::string path = std::string(argv[1]) + "/" + step.name + ".layout.json";
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      std::printf("%s: no layout report\n", path.c_str());
      ++differences;
      continue;
    }
    std::ostringstream text;
    text << in.rdbuf();
    app::TWindowLayout layout;
    try {
      layout = app::ParseLayoutJson(text.str());
    } catch (const std::exception& error) {
      std::printf("%s: %s\n", path.c_str(), error.what());
      ++differences;
      continue;
    }
    std::vector<std::string> found =
        app::LayoutDifferences(app::ExpectedControls(step.state, step.install_enabled), layout,
                              tolerance);
    if (step.focused != nullptr && layout.focused != step.focused) {
      found.push_back("focus on \"" + layout.focused + "\", expected \"" + step.focused + "\"");
    }
    for (const std::string& difference : found) {
      std::printf("%s: %s\n", step.name, difference.c_str());
    }
    differences += static_cast<int>(found.size());
  }
  std::printf("%d difference(s) in %zu steps\n", differences, std::size(kSteps));
  return differences == 0 ? 0 : 1;
}
