#pragma once
// The wizard's run on Win32: what it needs beside its window (GDI+ with the pictures, the
// common controls, COM for the shell links, the system's dialogs), the main window with its
// splash, and the message loop, which gives Tab, Enter, Escape and the buttons' mnemonics
// their dialog meaning.

#include <memory>

#include "app/win32/gdiplus_session.h"
#include "app/win32/win32_dialogs.h"
#include "app/wizard/sleeper.h"
#include "platform/dialogs.h"

namespace app {

class TForm_Main;

// Everything a run of the wizard's window needs, for the lifetime of the object. Raises
// std::runtime_error when GDI+ does not start.
class TWindowEnvironment final {
 public:
  TWindowEnvironment();
  ~TWindowEnvironment();
  TWindowEnvironment(const TWindowEnvironment&) = delete;
  TWindowEnvironment& operator=(const TWindowEnvironment&) = delete;

 private:
  bool com_ = false;
  TGdiplusSession gdiplus_;
  TWin32Dialogs dialogs_;
  platform::TDialogsGuard dialogs_guard_{dialogs_};
};

// Runs the message loop until the main window has gone; returns the status to exit with.
int RunMessageLoop(TForm_Main& main);

// The whole wizard: the splash with the waits of `sleeper`, the main window, the loop. Returns
// the program's exit status.
int RunProgram(ISleeper& sleeper);

}  // namespace app
