#pragma once
// The balloon hints of the wizard: one tooltip window of the common controls in balloon form,
// in Tahoma 11 px, black on the standard info colour, that shows a control's hint while the
// mouse rests on it. Owned by the main window, whose thread alone uses it.

#include "app/win32/win32_api.h"

#include <string>

namespace app {

class TBalloonHints final {
 public:
  // `owner`: the window the balloons belong to (the main window). Raises std::runtime_error
  // when the tooltip window cannot be made.
  explicit TBalloonHints(HWND owner);
  ~TBalloonHints();
  TBalloonHints(const TBalloonHints&) = delete;
  TBalloonHints& operator=(const TBalloonHints&) = delete;

  HWND Handle() const { return tooltip_; }

  // Shows `hint` (UTF-8) over `control` from now on; nothing for an empty hint.
  void Add(HWND control, const std::string& hint);
  // Forgets the controls inside `window` (and `window` itself), which is about to go.
  void RemoveWithin(HWND window);
  // The hint shown over `control`, in UTF-16; empty when it has none.
  std::wstring HintOf(HWND control) const;
  // Shows the balloon of `control` at once, as if the mouse had rested on it.
  void Pop(HWND control);

 private:
  HWND owner_;    // not owned
  HWND tooltip_;  // owned
};

}  // namespace app
