/*
 * Builds the expected picture of the main window for a wizard state from the forms' tables, turns
 * a reported layout into JSON and back, and compares the two. ExpectedControls starts from the
 * main window's controls and applies the button states that ButtonsIn gives. It then drops the
 * hidden controls and appends the current page's controls, shifted into window coordinates.
 * LayoutDifferences matches each expected control by form and name and returns one readable line
 * per mismatch.
 */
#include "app/wizard/window_layout.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <span>
#include <stdexcept>

#include "app/wizard/control_table.h"
#include "app/wizard/finish_page.h"
#include "app/wizard/main_window.h"
#include "app/wizard/params_page.h"
#include "app/wizard/text_pages.h"

namespace app {
namespace {

// Only the position moves; the size is kept. For example, {10,20,30,40} offset by {5,6,…} becomes
// {15,26,30,40}.
TRect Offset(const TRect& rect, const TRect& by) {
  return {rect.left + by.left, rect.top + by.top, rect.width, rect.height};
}

// The visible controls of `controls`, moved by `origin` (where their parent lies in the main
// window).
void AddVisible(const char* form, std::span<const TControlDef> controls, const TRect& origin,
                std::vector<TControlState>& into) {
  // Hidden table entries are skipped, and each pushed state carries visible true, with the
  // caller's form name.
  for (const TControlDef& control : controls) {
    if (control.visible) {
      into.push_back({form, control.name, std::string(ControlKindName(control.kind)),
                      Offset(control.rect, origin), control.text, control.enabled, true});
    }
  }
}

// Gives "15,26,30,40" for the rectangle above; used only in difference messages.
std::string RectText(const TRect& rect) {
  return std::to_string(rect.left) + "," + std::to_string(rect.top) + "," +
         std::to_string(rect.width) + "," + std::to_string(rect.height);
}

}  // namespace

std::string LayoutJson(const TWindowLayout& layout) {
  // ordered_json keeps keys in insertion order, so the output lists fields in the order the header
  // documents.
  nlohmann::ordered_json controls = nlohmann::ordered_json::array();
  for (const TControlState& control : layout.controls) {
    controls.push_back(
        {{"form", control.form},
         {"name", control.name},
         {"kind", control.kind},
         {"rect", {control.rect.left, control.rect.top, control.rect.width, control.rect.height}},
         {"text", control.text},
         {"enabled", control.enabled},
         {"visible", control.visible}});
  }
  const nlohmann::ordered_json json = {{"controls", controls}, {"focused", layout.focused}};
  // Two-space indentation plus a trailing newline, so the file ends with a line break.
  return json.dump(2) + "\n";
}

TWindowLayout ParseLayoutJson(const std::string& text) {
  try {
    // Plain json here: the key order of the input does not matter. A parse error, a missing key
    // from at() and a wrong type from get() all throw nlohmann::json::exception, which is caught
    // below.
    const nlohmann::json json = nlohmann::json::parse(text);
    TWindowLayout layout;
    for (const nlohmann::json& control : json.at("controls")) {
      const nlohmann::json& rect = control.at("rect");
      // The size is checked before the four indexed reads, because operator[] does not check its
      // range. This invalid_argument is not a json exception, so it leaves the function unwrapped.
      if (rect.size() != 4) {
        throw std::invalid_argument("a rectangle has four numbers");
      }
      layout.controls.push_back(
          {control.at("form").get<std::string>(), control.at("name").get<std::string>(),
           control.at("kind").get<std::string>(),
           TRect{rect[0].get<int>(), rect[1].get<int>(), rect[2].get<int>(), rect[3].get<int>()},
           control.at("text").get<std::string>(), control.at("enabled").get<bool>(),
           control.at("visible").get<bool>()});
    }
    layout.focused = json.at("focused").get<std::string>();
    return layout;
  } catch (const nlohmann::json::exception& error) {
    // Any library error is rewrapped, so callers catch a single exception type.
    throw std::invalid_argument(std::string("not a window layout: ") + error.what());
  }
}

std::vector<TControlState> ExpectedControls(TWizardState state, bool install_enabled) {
  std::vector<TControlState> expected;
  // The origin is empty, because the main window's controls are already relative to the window.
  AddVisible("Form_Main", MainWindowControls(), {}, expected);
  const TButtonsState buttons = ButtonsIn(state, install_enabled);
  // The buttons are adjusted in place before the invisible entries are erased, so a hidden
  // previous or next button does not appear among the expected controls.
  for (TControlState& control : expected) {
    if (control.name == "Btn_Previous") {
      control.enabled = buttons.previous_enabled;
      control.visible = buttons.previous_visible;
    } else if (control.name == "Btn_Next") {
      control.enabled = buttons.next_enabled;
      control.visible = buttons.next_visible;
      control.text = buttons.next_caption;
    } else if (control.name == "Btn_Quit") {
      control.text = buttons.quit_caption;
    }
  }
  std::erase_if(expected, [](const TControlState& control) { return !control.visible; });

  // The page area's rectangle, looked up by name, is the origin of every page's controls.
  const TRect page = FindControl(MainWindowControls(), "Panel_Work_Area").rect;
  switch (state) {
    case TWizardState::Welcome:
      AddVisible("Form_Welcome", WelcomePageControls(), page, expected);
      break;
    case TWizardState::Contrat:
      AddVisible("Form_Contrat", ContratPageControls(), page, expected);
      break;
    case TWizardState::Params:
    case TWizardState::Installing:
      // The parameters page's group box is added by hand, and its controls are shifted by both
      // offsets. A control at (5,5) in a group at (10,10) in an area at (100,50) lands at
      // (115,65). Installing shows the same page.
      expected.push_back({"Form_Params", "GroupBox2",
                          std::string(ControlKindName(TControlKind::GroupBox)),
                          Offset(kParamsGroupRect, page), "", true, true});
      AddVisible("Form_Params", ParamsPageControls(), Offset(kParamsGroupRect, page), expected);
      break;
    case TWizardState::Finish: {
      AddVisible("Form_Finish", FinishPageControls(), page, expected);
      // The finish page's inner group works the same way: its children are placed relative to the
      // group, and the group relative to the page area.
      const TRect group = FindControl(FinishPageControls(), "GroupBox1").rect;
      AddVisible("Form_Finish", FinishGroupControls(), Offset(group, page), expected);
      break;
    }
  }
  // The page fills the page area; its texts are the operator's or the installation's.
  for (TControlState& control : expected) {
    // Texts of edits and memos are cleared. An empty expected text makes LayoutDifferences skip
    // the text comparison for them.
    if (control.kind == ControlKindName(TControlKind::Edit) ||
        control.kind == ControlKindName(TControlKind::Memo)) {
      control.text.clear();
    }
  }
  return expected;
}

std::vector<std::string> LayoutDifferences(const std::vector<TControlState>& expected,
                                           const TWindowLayout& actual, int tolerance) {
  std::vector<std::string> differences;
  // A linear search per expected control, where the first match by form and name wins. Controls in
  // actual that are not expected are never visited.
  for (const TControlState& want : expected) {
    const TControlState* found = nullptr;
    for (const TControlState& control : actual.controls) {
      if (control.form == want.form && control.name == want.name) {
        found = &control;
        break;
      }
    }
    if (found == nullptr) {
      differences.push_back(want.form + "." + want.name + ": missing");
      continue;
    }
    // Produces lines such as "Form_Main.Btn_Next: enabled false, expected true".
    const auto differ = [&](const char* what, const std::string& want_text,
                            const std::string& found_text) {
      if (want_text != found_text) {
        differences.push_back(want.form + "." + want.name + ": " + what + " " + found_text +
                              ", expected " + want_text);
      }
    };
    differ("kind", want.kind, found->kind);
    // With a tolerance of 1, 100 against 101 matches but 100 against 102 does not. A rectangle
    // that is off yields one line, whichever coordinates differ.
    const auto near = [tolerance](int a, int b) { return std::abs(a - b) <= tolerance; };
    if (!near(want.rect.left, found->rect.left) || !near(want.rect.top, found->rect.top) ||
        !near(want.rect.width, found->rect.width) || !near(want.rect.height, found->rect.height)) {
      differ("rectangle", RectText(want.rect), RectText(found->rect));
    }
    differ("enabled", want.enabled ? "true" : "false", found->enabled ? "true" : "false");
    differ("visible", want.visible ? "true" : "false", found->visible ? "true" : "false");
    // An empty expected text means "not compared", whatever the window shows.
    if (!want.text.empty()) {
      differ("text", "\"" + want.text + "\"", "\"" + found->text + "\"");
    }
  }
  return differences;
}

}  // namespace app
