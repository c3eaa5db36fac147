// The scripted operator: starts the wizard with a short splash, walks it through its pages,
// installs the product (into the folder D:\Apps, from the package in the current folder),
// and saves a screenshot of the whole screen at every step into the folder named by its one
// argument, and beside each, as NAME.layout.json, what the main window shows then (every
// visible named control with its rectangle, text and state, and the focused control; no
// control while the splash runs, before the main window shows). It prints the screenshots'
// paths and the addresses the finish page would have opened. The wizard itself reads no arguments;
// this separate program drives it for scripts/run.sh on a machine without a display.
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolTip>
#include <QTreeWidget>
#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

#include "app/qt/application.h"
#include "app/qt/contrat.h"
#include "app/qt/finish.h"
#include "app/qt/folder_picker.h"
#include "app/qt/forms.h"
#include "app/qt/framed_edit.h"
#include "app/qt/layout_probe.h"
#include "app/qt/numeric_edit.h"
#include "app/qt/params.h"
#include "app/qt/qt_dialogs.h"
#include "app/qt/splash.h"
#include "app/qt/unit_main.h"
#include "app/qt/url_opening.h"
#include "app/qt/welcome.h"
#include "platform/code_page.h"
#include "platform/dialogs.h"
#include "platform/url_opener.h"

namespace {

QString g_out_dir;
QStringList g_saved;
std::vector<std::pair<QString, app::TWindowLayout>> g_layouts;

void SaveScreen(const QString& name) {
  QScreen* const screen = QGuiApplication::primaryScreen();
  const QString path = QDir(g_out_dir).filePath(name + QStringLiteral(".png"));
  screen->grabWindow(0).save(path);
  g_saved << path;
  // Probed now, written once the tour ends, so that the steps keep their pace.
  app::TWindowLayout layout;
  if (app::Form_Main != nullptr) {
    layout = app::ProbeLayout(*app::Form_Main);
  }
  g_layouts.emplace_back(QDir(g_out_dir).filePath(name + QStringLiteral(".layout.json")),
                         std::move(layout));
}

void WriteLayouts() {
  for (const auto& [path, layout] : g_layouts) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
      file.write(QByteArray::fromStdString(app::LayoutJson(layout)));
    }
  }
}

// Waits a tenth of each splash wait for real, and photographs the splash while its last
// check line shows and once the climb has reached 100.
class TTourSleeper final : public app::ISleeper {
 public:
  void Sleep(std::chrono::milliseconds duration) override {
    std::this_thread::sleep_for(duration / 10);
    ++calls_;
    if (calls_ == 6 || calls_ == 57) {
      SaveScreen(calls_ == 6 ? QStringLiteral("01_splash_checks")
                             : QStringLiteral("02_splash_start"));
    }
  }

 private:
  int calls_ = 0;
};

// Runs `steps` one after the other, each `delay_ms` after the previous one finished.
void RunSteps(std::vector<std::function<void()>> steps, int delay_ms) {
  auto shared = std::make_shared<std::vector<std::function<void()>>>(std::move(steps));
  auto index = std::make_shared<std::size_t>(0);
  auto next = std::make_shared<std::function<void()>>();
  *next = [shared, index, next, delay_ms] {
    if (*index >= shared->size()) {
      return;
    }
    (*shared)[(*index)++]();
    QTimer::singleShot(delay_ms, *next);
  };
  QTimer::singleShot(delay_ms, *next);
}

// Answers the next message box with `button` after photographing it.
void AnswerNextBox(const QString& shot, QMessageBox::StandardButton button) {
  QTimer::singleShot(400, [shot, button] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      SaveScreen(shot);
      box->button(button)->click();
    }
  });
}

// The company details the operator types.
void FillParameters() {
  app::TForm_Params& page = *app::Form_Params;
  page.Edit_Societe->setText(QStringLiteral("Société Générale du Sud"));
  page.Edit_Activite->setText(QStringLiteral("Commerce de gros"));
  page.Edit_Adresse->setText(QStringLiteral("12, rue des Oliviers"));
  page.Edit_Tel->setText(QStringLiteral("71 234 567"));
  page.Edit_Email->setText(QStringLiteral("contact@sgs.example"));
  page.Edit_Licence->setText(QStringLiteral("M. Karim Ben Salah"));
  page.Edit_RC->setText(QStringLiteral("B123456"));
  page.Edit_CapitalS->setFocus();
  page.Edit_CapitalS->setText(QStringLiteral("-1250000"));
  page.Edit_Societe->setFocus();
}

// Chooses the first folder below the drive (D:\Apps) in the open folder picker.
void ChooseApps() {
  QTreeWidget* list = app::Form_Params->Combo_Path->Popup();
  if (list != nullptr && list->topLevelItemCount() > 0) {
    QTreeWidgetItem* const top = list->topLevelItem(0);
    list->itemClicked(top->childCount() > 0 ? top->child(0) : top, 0);
  }
  app::Form_Params->Combo_Path->hidePopup();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s SCREENSHOT_FOLDER\n", argv[0]);
    return 2;
  }
  int qt_argc = 1;
  app::TApplication application(qt_argc, argv);
  application.SetTitle(QString::fromUtf8(app::kApplicationTitle));
  g_out_dir = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(g_out_dir);
  app::TQtDialogs dialogs;
  const platform::TDialogsGuard dialogs_guard(dialogs);
  TTourSleeper sleeper;

  using app::Form_Main;
  using app::Form_Params;
  application.CreateForm(app::Form_Main, sleeper);
  application.CreateForm(app::Form_Welcome);
  application.CreateForm(app::Form_Contrat);
  application.CreateForm(app::Form_Params);
  application.CreateForm(app::Form_Finish);
  Form_Main->show();

  platform::TUrlRecorder browser;
  const app::TUrlOpenerGuard browser_guard(browser);

  RunSteps({
               [] { SaveScreen(QStringLiteral("03_welcome")); },
               [] { Form_Main->Btn_Next->click(); },
               [] { SaveScreen(QStringLiteral("04_agreement")); },
               [] { Form_Main->Btn_Next->click(); },
               [] { SaveScreen(QStringLiteral("05_parameters_empty")); },
               [] {
                 FillParameters();
                 Form_Params->Edit_Tel->setText(QStringLiteral("71 234 5"));
                 Form_Params->Edit_Tel->setFocus();
               },
               [] { SaveScreen(QStringLiteral("06_parameters_tel_8_chars")); },
               [] {
                 Form_Params->Edit_Tel->setText(QStringLiteral("71 234 567"));
                 Form_Params->Combo_Path->showPopup();
               },
               [] { SaveScreen(QStringLiteral("07_parameters_folder_picker")); },
               [] {
                 ChooseApps();
                 Form_Params->Edit_Societe->setFocus();
               },
               [] {
                 // The balloon of the company name, once the list has closed and the focus
                 // has settled (a change of active window hides any balloon), with the mouse
                 // resting on the edit as an operator's would.
                 const QWidget* edit = Form_Params->Edit_Societe;
                 const QPoint over = edit->mapToGlobal(QPoint(20, edit->height() / 2));
                 QCursor::setPos(over);
                 QToolTip::showText(over + QPoint(0, edit->height()), edit->toolTip(), nullptr);
               },
               [] { SaveScreen(QStringLiteral("08_parameters_filled_hint")); },
               [] { Form_Main->Btn_Previous->click(); },
               [] { SaveScreen(QStringLiteral("09_back_to_agreement")); },
               [] {
                 Form_Main->Btn_Next->click();
                 FillParameters();
                 Form_Params->Combo_Path->showPopup();
                 ChooseApps();
               },
               [] {
                 // The installation runs inside the click; the confirmation box is answered
                 // from its own loop, and the bar is photographed while the package unpacks.
                 AnswerNextBox(QStringLiteral("10_install_confirmation"), QMessageBox::Ok);
                 Form_Params->OnProgressShown = [](int percent) {
                   if (percent == 32) {
                     SaveScreen(QStringLiteral("11_installing"));
                   }
                 };
                 Form_Main->Btn_Next->click();
               },
               [] { SaveScreen(QStringLiteral("12_finish")); },
               [] {
                 AnswerNextBox(QStringLiteral("13_quit_confirmation"), QMessageBox::No);
                 Form_Main->Btn_Quit->click();
               },
               [] {
                 AnswerNextBox(QStringLiteral("14_quit_confirmation_again"), QMessageBox::Yes);
                 Form_Main->close();
               },
           },
           700);

  const int code = application.exec();
  WriteLayouts();
  for (const QString& path : g_saved) {
    std::printf("screenshot %s\n", qPrintable(path));
  }
  for (const std::string& address : browser.Opened) {
    std::printf("opened %s\n", platform::AnsiToUtf8(address).c_str());
  }
  return code;
}
