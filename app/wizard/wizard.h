#pragma once
// The wizard itself, whatever window shows it: which page is current, what the three buttons
// show, the install-enable rule, the quit confirmation, and the installation run from the
// parameters page with its point of no return. A window creates its controls from the forms'
// tables, reports the operator's actions here (Next, Previous, FieldsChanged, CloseAllowed)
// and does what it is told through IWizardWindow; it keeps no state of the wizard's own.
//
// Single-threaded: every call comes from the window's thread. Install runs the procedure on
// that thread; while it runs, the window repaints from inside the calls below but takes no
// input, and CloseAllowed answers false without a question.

#include <chrono>
#include <memory>

#include "app/core/install.h"
#include "app/core/install_values.h"
#include "app/wizard/navigation.h"

namespace app {

// What the wizard asks of its window.
class IWizardWindow {
 public:
  virtual ~IWizardWindow() = default;
  // Closes the page showing (it may stay alive, hidden) and shows a new instance of `page`
  // (never Installing) in the page area.
  virtual void ShowPage(TWizardState page) = 0;
  // Sets the previous, next and quit buttons as `buttons` says.
  virtual void SetButtons(const TButtonsState& buttons) = 0;
  // What the parameters page's fields hold, in Windows-1252 (the path the folder picker's).
  virtual TInstallValues ParamValues() const = 0;
  // Sets the parameters page's progress bar to `percent` and draws it before returning.
  virtual void ShowInstallProgress(int percent) = 0;
  // Draws whatever waits to be drawn, taking no input from the operator.
  virtual void Redraw() = 0;
};

class TWizard final : private IInstallObserver {
 public:
  // `window` is not owned and outlives the wizard. Nothing shows until Start.
  explicit TWizard(IWizardWindow& window);
  ~TWizard() override;
  TWizard(const TWizard&) = delete;
  TWizard& operator=(const TWizard&) = delete;

  // The main window's first showing: the welcome page.
  void Start();

  TWizardState State() const { return state_; }
  // The next button: moves on to the next page, or on the parameters page runs Install.
  void Next();
  // The previous button: back one page where the page sequence allows it.
  void Previous();
  // A field of the parameters page changed: the next button follows the install-enable rule,
  // except past the point of no return, where it stays disabled.
  void FieldsChanged();
  // Every close of the main window asks this first: refused without a question while the
  // installation runs, otherwise the operator confirms in a box (platform::Dialogs()).
  bool CloseAllowed();

  // The installation procedure with the parameters page's values; on success the finish page
  // follows. Runs only on the parameters page, never twice once past its point of no return,
  // never from inside itself. An error after the commit point passes to the caller (the
  // window's error report), the page staying as it is.
  TInstallOutcome Install();
  bool Installing() const { return installing_; }
  // Past the installation's point of no return (on the current parameters page).
  bool PastCommitPoint() const { return committed_; }

  // The procedure of the current parameters page: each new parameters page brings a new one,
  // as each page owns its own components. Valid once a parameters page has shown.
  TInstallation& Installation() { return *installation_; }

 private:
  void GoTo(TWizardState page);
  void SetButtons(TWizardState state);

  // IInstallObserver
  void Progress(int percent) override;
  void Working() override;
  void Committed() override;

  IWizardWindow& window_;  // not owned
  TWizardState state_ = TWizardState::Welcome;
  std::unique_ptr<TInstallation> installation_;
  bool committed_ = false;
  bool installing_ = false;
  std::chrono::steady_clock::time_point last_redraw_;
};

}  // namespace app
