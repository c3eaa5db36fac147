/*
 * Builds the wizard's main window from the MainWindowControls specs and serves as the
 * IWizardWindow that TWizard drives. The constructor creates the pictures, page area and buttons,
 * and connects the buttons to the wizard and to close. It then runs the splash sequence to its end
 * before returning. The first setVisible(true) centres the window and starts the wizard. After
 * that, ShowPage swaps page forms in Panel_Work_Area, SetButtons restyles the three buttons, and
 * progress and redraws are forwarded while the wizard holds the thread.
 */
#include "app/qt/unit_main.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <initializer_list>

#include "app/qt/contrat.h"
#include "app/qt/finish.h"
#include "app/qt/forms.h"
#include "app/qt/params.h"
#include "app/qt/skin.h"
#include "app/qt/splash.h"
#include "app/qt/welcome.h"
#include "app/wizard/centring.h"
#include "app/wizard/main_window.h"
#include "app/wizard/splash_script.h"

namespace app {
namespace {

QPushButton* MakeButton(const char* name, QWidget* parent) {
  // Caption, geometry, font, hint and enabled state all come from the spec entry of the same name,
  // so changing a button means changing MainWindowControls.
  const TControlDef& spec = FindControl(MainWindowControls(), name);
  auto* const button = new QPushButton(QString::fromUtf8(spec.text), parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setGeometry(ToQRect(spec.rect));
  button->setFont(SpecFont(spec.font));
  button->setToolTip(QString::fromUtf8(spec.hint));
  button->setIconSize(QSize(16, 16));
  button->setEnabled(spec.enabled);
  return button;
}

QLabel* MakeMainPicture(const char* name, const QString& resource, QWidget* parent) {
  const TControlDef& spec = FindControl(MainWindowControls(), name);
  QLabel* const picture = MakePicture(resource, ToQRect(spec.rect), parent);
  picture->setObjectName(QString::fromLatin1(name));
  // Visibility comes from the spec, so Img1 and Img2 can stay hidden while still holding the glyph
  // pixmaps the next button uses.
  picture->setVisible(spec.visible);
  return picture;
}

bool Showing(const TPage* page) {
  // A page never created, or since destroyed, reads as null through its QPointer and counts as not
  // showing.
  return page != nullptr && page->Showing();
}

}  // namespace

TForm_Main::TForm_Main(ISleeper& sleeper, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint) {
  Form_Main = this;
  setObjectName(QStringLiteral("Form_Main"));
  setWindowTitle(QString::fromUtf8(kMainWindowCaption));
  setFixedSize(kMainClientWidth, kMainClientHeight);
  setFont(SpecFont(kMainWindowFont));
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, ToQColor(kMainWindowColour));
  setPalette(palette);
  // The skin controller: the "Black" skin for every skinnable control, and balloon hints.
  ApplyBlackSkin();

  Image1 = MakeMainPicture("Image1", QStringLiteral(":/pictures/side_banner.png"), this);
  Img1 = MakeMainPicture("Img1", QStringLiteral(":/pictures/glyph_next.png"), this);
  Img2 = MakeMainPicture("Img2", QStringLiteral(":/pictures/glyph_install.png"), this);

  Panel_Work_Area = new QWidget(this);
  Panel_Work_Area->setObjectName(QStringLiteral("Panel_Work_Area"));
  Panel_Work_Area->setGeometry(ToQRect(FindControl(MainWindowControls(), "Panel_Work_Area").rect));

  Btn_Next = MakeButton("Btn_Next", this);
  Btn_Next->setLayoutDirection(Qt::RightToLeft);  // the glyph stands right of the caption
  // Img1 must already exist here, because the next button's icon is taken from its pixmap.
  Btn_Next->setIcon(Img1->pixmap());
  Btn_Previous = MakeButton("Btn_Previous", this);
  Btn_Quit = MakeButton("Btn_Quit", this);
  SetTabOrderOf(MainWindowControls(), this);

  connect(Btn_Next, &QPushButton::clicked, this, &TForm_Main::Btn_NextClick);
  connect(Btn_Previous, &QPushButton::clicked, this, &TForm_Main::Btn_PreviousClick);
  connect(Btn_Quit, &QPushButton::clicked, this, &TForm_Main::Btn_QuitClick);

  // The cast picks the privately inherited IWizardWindow base, a conversion only the class itself
  // may make.
  wizard_ = std::make_unique<TWizard>(static_cast<IWizardWindow&>(*this));
  // The splash gets this window as its main window but no parent. The unique_ptr frees it after
  // the wizard, since members are destroyed in reverse declaration order.
  splash_ = std::make_unique<TSplash>(this);
  Splash = splash_.get();
  // The whole splash sequence runs here, so the constructor returns only after it ends, before the
  // window has ever been shown.
  FormCreate(sleeper);
}

TForm_Main::~TForm_Main() = default;

void TForm_Main::FormCreate(ISleeper& sleeper) {
  TSplashSequence(*Splash, sleeper).Run();
}

void TForm_Main::SetSplashProgress(int position) {
  Splash->SetProgress(static_cast<double>(position));
}

void TForm_Main::setVisible(bool visible) {
  // Only the first showing places the window and shows the welcome page; showing it again
  // (after a hide) keeps its place and whatever page it holds. It runs before the native
  // window exists, so that the position asked for is the outer frame's: under a window
  // manager the frame, title bar included, lands where the centring puts it.
  if (visible && !shown_) {
    shown_ = true;
    FormShow();
  }
  QWidget::setVisible(visible);
}

void TForm_Main::FormShow() {
  const QScreen* const screen =
      this->screen() != nullptr ? this->screen() : QGuiApplication::primaryScreen();
  if (screen != nullptr) {
    const QRect area = screen->geometry();
    // CentredOrigin works on the area's size alone, so the screen's own offset is added back for
    // screens away from the desktop origin.
    const TWindowOrigin origin = CentredOrigin(area.width(), area.height());
    move(area.x() + origin.left, area.y() + origin.top);
  }
  wizard_->Start();
}

void TForm_Main::closeEvent(QCloseEvent* event) {
  // Every close, including the quit button's, goes through the wizard's verdict; an ignored event
  // keeps the window open.
  if (wizard_->CloseAllowed()) {
    event->accept();
  } else {
    event->ignore();
  }
}

void TForm_Main::Btn_QuitClick() {
  close();
}

void TForm_Main::Btn_NextClick() {
  wizard_->Next();
}

void TForm_Main::Btn_PreviousClick() {
  wizard_->Previous();
}

template <class TPageForm>
void TForm_Main::ShowPageIn(QPointer<TPageForm>& reference) {
  // Parented into the page area, the page lives as long as the main window, which lives
  // until the program ends; a page left behind stays hidden.
  auto* const page = new TPageForm(Panel_Work_Area);
  // The QPointer clears itself if the page is destroyed, which the null checks in Showing,
  // ParamValues and ShowInstallProgress depend on.
  reference = page;
  page->ShowIn(Panel_Work_Area);
}

void TForm_Main::ShowPage(TWizardState page) {
  // Closes whichever of the welcome, agreement and parameters pages is showing before the new one
  // is made; the finish page is not in this list.
  for (TPage* const shown : std::initializer_list<TPage*>{Form_Welcome, Form_Contrat, Form_Params}) {
    if (Showing(shown)) {
      shown->close();
    }
  }
  switch (page) {
    case TWizardState::Welcome:
      ShowPageIn(Form_Welcome);
      break;
    case TWizardState::Contrat:
      ShowPageIn(Form_Contrat);
      break;
    case TWizardState::Params:
      ShowPageIn(Form_Params);
      break;
    case TWizardState::Finish:
      ShowPageIn(Form_Finish);
      break;
    case TWizardState::Installing:
      break;
  }
}

void TForm_Main::SetButtons(const TButtonsState& buttons) {
  Btn_Previous->setVisible(buttons.previous_visible);
  Btn_Previous->setEnabled(buttons.previous_enabled);
  Btn_Next->setText(QString::fromUtf8(buttons.next_caption));
  // The icon is set even when the button is about to be hidden.
  Btn_Next->setIcon((buttons.next_glyph == TNextGlyph::Next ? Img1 : Img2)->pixmap());
  Btn_Next->setVisible(buttons.next_visible);
  Btn_Next->setEnabled(buttons.next_enabled);
  Btn_Quit->setText(QString::fromUtf8(buttons.quit_caption));
}

TInstallValues TForm_Main::ParamValues() const {
  return Form_Params != nullptr ? Form_Params->InstallValues() : TInstallValues{};
}

void TForm_Main::ShowInstallProgress(int percent) {
  if (Form_Params != nullptr) {
    Form_Params->ShowProgress(percent);
  }
}

void TForm_Main::Redraw() {
  // Runs pending paints and posted events while the wizard holds the thread, leaving mouse and key
  // input queued until control returns.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace app
