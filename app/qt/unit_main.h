#pragma once
// The wizard's main window on Qt: a fixed frame with the side banner, the page area that hosts
// the current page, and the previous, next and quit buttons. Its creation runs the splash
// sequence; its first showing centres it and starts the wizard (TWizard), which decides
// everything else: the page shown, the buttons, the close confirmation, the installation. The
// window reports the operator's actions to it and draws what it is told.

#include <QPointer>
#include <QWidget>
#include <memory>

#include "app/wizard/sleeper.h"
#include "app/wizard/wizard.h"

class QLabel;
class QPushButton;

namespace app {

class TSplash;

class TForm_Main final : public QWidget, private IWizardWindow {
  Q_OBJECT

 public:
  // Runs the splash sequence with the waits of `sleeper`, which need only live as long as
  // the constructor runs. Stores itself in Form_Main first.
  explicit TForm_Main(ISleeper& sleeper, QWidget* parent = nullptr);
  ~TForm_Main() override;

  // Sets the splash progress bar to a whole `position` (percent).
  void SetSplashProgress(int position);

  void Btn_QuitClick();
  void Btn_NextClick();
  void Btn_PreviousClick();

  // The wizard this window shows; it lives as long as the window.
  TWizard& Wizard() { return *wizard_; }

  // Every control below is owned by the form.
  QLabel* Image1;
  QLabel* Img1;
  QLabel* Img2;
  QWidget* Panel_Work_Area;
  QPushButton* Btn_Previous;
  QPushButton* Btn_Next;
  QPushButton* Btn_Quit;
  TSplash* Splash;  // owned through splash_

 protected:
  void setVisible(bool visible) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void FormCreate(ISleeper& sleeper);
  void FormShow();

  // Creates a new page, stores it in `reference` (the page there before stays alive,
  // hidden) and shows it in the page area.
  template <class TPageForm>
  void ShowPageIn(QPointer<TPageForm>& reference);

  // IWizardWindow
  void ShowPage(TWizardState page) override;
  void SetButtons(const TButtonsState& buttons) override;
  TInstallValues ParamValues() const override;
  void ShowInstallProgress(int percent) override;
  void Redraw() override;

  std::unique_ptr<TSplash> splash_;
  std::unique_ptr<TWizard> wizard_;
  bool shown_ = false;
};

}  // namespace app
