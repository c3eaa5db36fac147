#pragma once
// What a window shows at one moment, as any window can report it and a test can hold it
// against the forms' tables: every visible control with its name, kind, rectangle relative to
// the window, text, and enabled and visible state, and the control that has the focus. The
// tour writes one beside each screenshot; a window of another toolkit is held to the same
// expectations.

#include <string>
#include <vector>

#include "app/wizard/navigation.h"
#include "app/wizard/rect.h"

namespace app {

struct TControlState {
  std::string form;  // the form that holds it: "Form_Main", or the page's ("Form_Params")
  std::string name;  // unique within its form
  std::string kind;  // ControlKindName's
  TRect rect;        // relative to the window's client area
  std::string text;  // UTF-8; what the control shows (a caption, a label's or an edit's text)
  bool enabled = true;
  bool visible = true;
};

struct TWindowLayout {
  std::vector<TControlState> controls;
  std::string focused;  // the focused control's name; empty when none of them has the focus
};

// The layout as one JSON object:
// {"controls":[{"form":…,"name":…,"kind":…,"rect":[l,t,w,h],"text":…,
// "enabled":…,"visible":…},…],"focused":…}, pretty-printed.
std::string LayoutJson(const TWindowLayout& layout);
// Raises std::invalid_argument for a text that is not such an object.
TWindowLayout ParseLayoutJson(const std::string& json);

// The controls of the main window that the tables place and that show in `state` (the page's
// controls with it, their rectangles relative to the main window), with the buttons' texts
// and states as ButtonsIn gives them. `install_enabled` as for ButtonsIn. Texts are set only
// where they do not depend on what the operator typed (captions, labels); the rest are empty.
std::vector<TControlState> ExpectedControls(TWizardState state, bool install_enabled);

// Where `actual` departs from `expected`, a control matched by its form and name: one line per
// difference (a control missing, or its
// kind, rectangle, enabled or visible state, or a text `expected` gives, differing). Controls
// `actual` shows that `expected` does not name are not differences: a window may show more
// (labels, decorations) than the tables place. A rectangle whose every coordinate is within
// `tolerance` pixels of the expected one matches it: a window drawn at more than 96 DPI
// reports its rectangles back in the forms' pixels within a pixel of rounding.
std::vector<std::string> LayoutDifferences(const std::vector<TControlState>& expected,
                                           const TWindowLayout& actual, int tolerance = 0);

}  // namespace app
