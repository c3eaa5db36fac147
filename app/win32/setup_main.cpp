// quorvex_setup.exe: the wizard's window, or, given options, the unattended installation, the
// uninstallation, the help and the version. A console program, so that the modes without a
// window write to the console or the files that started them, and the status reaches cmd.exe
// and scripts, which wait for it. Started from the desktop, it lets the console that Windows
// made for it go before the wizard shows.

#include "app/win32/win32_api.h"

#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "app/core/setup_command.h"
#include "app/win32/program.h"
#include "app/wizard/sleeper.h"
#include "platform/desktop_url_opener.h"
#include "platform/terminal.h"
#include "platform/tool_process.h"

namespace {

// A console that only this process uses was made for it (a start from the desktop): it goes.
void ReleaseOwnConsole() {
  DWORD processes[2] = {};
  if (GetConsoleProcessList(processes, 2) == 1) {
    FreeConsole();
  }
}

}  // namespace

int main(int argc, char** argv) {
  platform::PrepareToolProcess();
  try {
    const std::vector<std::string> args = platform::ToolArguments(argc, argv);
    platform::TDesktopUrlOpener browser;
    return app::RunSetup(args, std::cout, std::cerr, platform::StderrIsTerminal(), browser, [] {
      ReleaseOwnConsole();
      app::TBlockingSleeper sleeper;
      return app::RunProgram(sleeper);
    });
  } catch (const std::exception& error) {
    std::cerr << app::kProgramPrefix << error.what() << '\n';
    return app::ExitCode(app::TExitStatus::PartlyDone);
  }
}
