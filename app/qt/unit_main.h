#pragma once
// The wizard's main window: a fixed frame with the side banner, the page area that hosts the
// current page, and the previous, next and quit buttons. Its creation runs the splash
// sequence; its first showing centres it and shows the welcome page; every close asks for
// confirmation. The next and previous buttons move between the pages.

#include <QPointer>
#include <QWidget>
#include <memory>

#include "app/wizard/navigation.h"
#include "app/wizard/sleeper.h"

class QLabel;
class QPushButton;

namespace app {

class TSplash;

class TForm_Main final : public QWidget {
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

  // Sets the three buttons as `state` shows them (navigation.h): the next button's caption,
  // glyph (Img1's or Img2's) and enabled state, the previous button's, the quit caption.
  // `install_enabled` is the install-enable rule's verdict, read on the parameters page.
  void SetButtons(TWizardState state, bool install_enabled = false);
  // The installation's point of no return: previous and next disabled, the quit button
  // reading "&Terminer".
  void SetCommittedState();
  // True while the installation procedure runs: the window then takes no input, and a close
  // asked meanwhile (from the title bar) is refused without a question.
  bool Installing() const { return installing_; }
  void SetInstalling(bool installing) { installing_ = installing; }
  // The hand-over after a successful installation: previous and next hidden, the
  // parameters page closed, a new finish page shown.
  void ShowFinishPage();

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
  // Asks the operator; true allows the close.
  bool FormCloseQuery();

  // Creates a new page, stores it in `reference` (the page there before stays alive,
  // hidden) and shows it in the page area.
  template <class TPageForm>
  void ShowPage(QPointer<TPageForm>& reference);

  std::unique_ptr<TSplash> splash_;
  bool shown_ = false;
  bool installing_ = false;
};

}  // namespace app
