#include "app/qt/program.h"

#include <exception>

#include "app/core/exit_status.h"
#include "app/qt/application.h"
#include "app/qt/contrat.h"
#include "app/qt/finish.h"
#include "app/qt/forms.h"
#include "app/qt/params.h"
#include "app/qt/qt_dialogs.h"
#include "app/qt/qt_screen_cursor.h"
#include "app/qt/qt_timer_driver.h"
#include "app/qt/unit_main.h"
#include "app/qt/welcome.h"
#include "app/wizard/error_report.h"
#include "platform/dialogs.h"

namespace app {

int RunProgram(const char* program_path, ISleeper& sleeper) {
  // Only the program's own path reaches the toolkit: the wizard reads no arguments.
  int argc = 1;
  char* argv[] = {const_cast<char*>(program_path), nullptr};
  TApplication application(argc, argv);
  application.SetTitle(QString::fromUtf8(kApplicationTitle));
  TQtDialogs dialogs;
  const platform::TDialogsGuard dialogs_guard(dialogs);
  // A database object's flush timer runs on the event loop; long engine work shows the wait
  // cursor.
  TQtTimerDriver timers;
  TQtScreenCursor screen_cursor;
  try {
    application.CreateForm(Form_Main, sleeper);
    application.CreateForm(Form_Welcome);
    application.CreateForm(Form_Contrat);
    application.CreateForm(Form_Params);
    application.CreateForm(Form_Finish);
  } catch (const std::exception& error) {
    ShowException(error);
    return ExitCode(TExitStatus::NothingChanged);
  }
  Form_Main->show();
  return application.exec();
}

}  // namespace app
