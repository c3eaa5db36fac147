#pragma once
// The wizard's main window on Win32: a fixed dialog frame without minimise or maximise box,
// the side banner, the page area that hosts the current page, and the previous, next and quit
// buttons, owner-drawn in the "Black" skin with balloon hints. Its creation runs the splash
// sequence; its first showing centres it and starts the wizard (TWizard), which decides
// everything else: the page shown, the buttons, the close confirmation, the installation.
// The window reports the operator's actions to it and draws what it is told.
//
// Owned by the program; window thread only. Pages belong to their windows: a page left
// behind is hidden at once and destroyed once the message that left it is over.

#include <memory>
#include <vector>

#include "app/win32/view.h"
#include "app/wizard/sleeper.h"
#include "app/wizard/wizard.h"

namespace app {

class TBalloonHints;
class TPage;
class TForm_Params;
class TSplash;

class TForm_Main final : public TView, private IWizardWindow {
 public:
  // Makes the window, hidden, with its controls, then runs the splash sequence with the waits
  // of `sleeper`, which need only live as long as the constructor runs.
  explicit TForm_Main(ISleeper& sleeper);
  ~TForm_Main() override;

  // The first showing: centres the window, shows the welcome page, closes the splash and
  // takes the focus. Nothing on a later call.
  void Show();

  void Btn_QuitClick();
  void Btn_NextClick();
  void Btn_PreviousClick();

  // Handles an Alt+letter of the message loop that names one of the three buttons by its
  // mnemonic: the button is clicked as if pressed, the focus staying where it is. False when
  // `message` is no such key.
  bool HandleMnemonic(const MSG& message);

  TWizard& Wizard() { return *wizard_; }
  TBalloonHints& Hints() { return *hints_; }
  TSplash& Splash() { return *splash_; }
  // The page showing, or nullptr; the parameters page while it shows, else nullptr.
  TPage* CurrentPage() const { return current_; }
  TForm_Params* ParamsPage() const { return params_; }

  // Owned by the window.
  HWND Image1 = nullptr;
  HWND Img1 = nullptr;
  HWND Img2 = nullptr;
  TView* Panel_Work_Area = nullptr;
  HWND Btn_Previous = nullptr;
  HWND Btn_Next = nullptr;
  HWND Btn_Quit = nullptr;

 protected:
  LRESULT OnMessage(UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  HWND MakeButton(const char* name, int id);
  void DrawButton(const DRAWITEMSTRUCT& item);
  // Puts the focus on the first control Tab reaches when it is nowhere useful (on nothing,
  // on a hidden or disabled control).
  void SettleFocus();
  void DestroyLeftPages();

  // IWizardWindow
  void ShowPage(TWizardState page) override;
  void SetButtons(const TButtonsState& buttons) override;
  TInstallValues ParamValues() const override;
  void ShowInstallProgress(int percent) override;
  void Redraw() override;

  std::unique_ptr<TBalloonHints> hints_;
  std::unique_ptr<TSplash> splash_;
  std::unique_ptr<TWizard> wizard_;
  TPage* current_ = nullptr;        // owned by its window
  TForm_Params* params_ = nullptr;  // owned by its window
  std::vector<HWND> left_pages_;    // hidden, to be destroyed
  Gdiplus::Bitmap* next_glyph_ = nullptr;  // owned by the picture store
  HWND focus_before_deactivation_ = nullptr;
  bool shown_ = false;
  bool ending_loop_ = true;  // a close by the operator ends the message loop
};

}  // namespace app
