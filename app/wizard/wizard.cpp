/*
 * Drives the wizard's page flow and runs the installation on the window's thread, acting as the
 * installation's observer so that the window repaints while the installation works. Navigation
 * goes through GoTo, which shows the page and then recomputes the buttons. Install refuses to run
 * when it is re-entered, when it is off the parameters page or when the commit point has passed,
 * and it moves to the finish page only on success.
 */
#include "app/wizard/wizard.h"

#include "app/core/install_enable_rule.h"
#include "app/wizard/main_window.h"
#include "platform/dialogs.h"
#include "platform/scope_guard.h"

namespace app {
namespace {

// While the procedure unpacks, the window is redrawn at most this often.
constexpr std::chrono::milliseconds kRedrawInterval{50};

}  // namespace

TWizard::TWizard(IWizardWindow& window) : window_(window) {}

TWizard::~TWizard() = default;

void TWizard::Start() {
  state_ = TWizardState::Welcome;
  window_.ShowPage(TWizardState::Welcome);
}

void TWizard::GoTo(TWizardState page) {
  state_ = page;
  // Each arrival on the parameters page, forward or back, replaces the procedure and clears the
  // commit flag.
  if (page == TWizardState::Params) {
    installation_ = std::make_unique<TInstallation>();
    committed_ = false;
  }
  window_.ShowPage(page);
  SetButtons(page);
}

void TWizard::SetButtons(TWizardState state) {
  // The rule is evaluated only on the parameters page; every other state passes false to
  // ButtonsIn.
  const bool install_enabled =
      state == TWizardState::Params && InstallEnabled(window_.ParamValues());
  window_.SetButtons(ButtonsIn(state, install_enabled));
}

void TWizard::Next() {
  // Button presses that arrive while the procedure runs are ignored.
  if (installing_) {
    return;
  }
  if (state_ == TWizardState::Params) {
    Install();
  } else if (const auto next = AfterNext(state_)) {
    GoTo(*next);
  }
}

void TWizard::Previous() {
  if (installing_) {
    return;
  }
  if (const auto previous = AfterPrevious(state_)) {
    GoTo(*previous);
  }
}

void TWizard::FieldsChanged() {
  if (state_ == TWizardState::Params && !committed_) {
    SetButtons(TWizardState::Params);
  }
}

bool TWizard::CloseAllowed() {
  if (installing_) {
    return false;
  }
  platform::TMessageBoxRequest request;
  request.text = kQuitConfirmText;
  request.icon = platform::TDialogIcon::Question;
  request.buttons = {platform::TDialogButton::Yes, platform::TDialogButton::No};
  request.default_button = platform::TDialogButton::Yes;
  return platform::Dialogs().MessageBox(request) == platform::TDialogButton::Yes;
}

TInstallOutcome TWizard::Install() {
  if (state_ != TWizardState::Params || committed_ || installing_) {
    return TInstallOutcome::Stopped;
  }
  TInstallOutcome outcome = TInstallOutcome::Stopped;
  {
    installing_ = true;
    // The guard clears the flag even if Run throws, so after an error the wizard takes input
    // again.
    const platform::TScopeGuard done([this] { installing_ = false; });
    // Working's throttle counts from the start of the run, not from an earlier one.
    last_redraw_ = std::chrono::steady_clock::now();
    outcome = installation_->Run(window_.ParamValues(), platform::Dialogs(), *this);
  }
  if (outcome == TInstallOutcome::Installed) {
    // The buttons go first, so that the finish page shows in a window that already reads
    // "&Terminer" with nothing else to press.
    state_ = TWizardState::Finish;
    SetButtons(TWizardState::Finish);
    window_.ShowPage(TWizardState::Finish);
  }
  return outcome;
}

void TWizard::Progress(int percent) {
  window_.ShowInstallProgress(percent);
  last_redraw_ = std::chrono::steady_clock::now();
}

void TWizard::Working() {
  const auto now = std::chrono::steady_clock::now();
  // With the 50 ms interval, a call 30 ms after the last redraw does nothing, while one at 60 ms
  // redraws.
  if (now - last_redraw_ >= kRedrawInterval) {
    window_.Redraw();
    last_redraw_ = now;
  }
}

void TWizard::Committed() {
  committed_ = true;
  // Once committed_ is set, FieldsChanged leaves these Installing buttons as they are.
  SetButtons(TWizardState::Installing);
  window_.Redraw();
  last_redraw_ = std::chrono::steady_clock::now();
}

}  // namespace app
