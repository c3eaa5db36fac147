/*
 * Prepares the run's environment, makes the main window and pumps messages until the window is
 * gone. A failure making the window is shown and reported as nothing changed.
 */
#include "app/win32/program.h"

#include "app/win32/win32_api.h"
#include <commctrl.h>
#include <objbase.h>

#include "app/core/exit_status.h"
#include "app/wizard/error_report.h"
#include "app/win32/unit_main.h"

namespace app {

TWindowEnvironment::TWindowEnvironment() {
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  // Only a successful CoInitializeEx is remembered, so CoUninitialize runs only to balance one.
  com_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
}

TWindowEnvironment::~TWindowEnvironment() {
  if (com_) {
    CoUninitialize();
  }
}

int RunMessageLoop(TForm_Main& main) {
  MSG message;
  // GetMessageW returns 0 on WM_QUIT and -1 on error; the loop stops on both.
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (main.Handle() != nullptr &&
        (main.HandleMnemonic(message) || IsDialogMessageW(main.Handle(), &message))) {
      continue;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return ExitCode(TExitStatus::Done);
}

int RunProgram(ISleeper& sleeper) {
  const TWindowEnvironment environment;
  std::unique_ptr<TForm_Main> main;
  try {
    main = std::make_unique<TForm_Main>(sleeper);
  } catch (const std::exception& error) {
    ShowException(error);
    return ExitCode(TExitStatus::NothingChanged);
  }
  main->Show();
  return RunMessageLoop(*main);
}

}  // namespace app
