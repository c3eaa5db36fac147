// quorvex_setup without a window toolkit (Linux without Qt): the unattended installation,
// its dry run, the uninstallation, the help and the version. The interactive wizard is the Qt
// build's.

#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "app/core/setup_command.h"
#include "platform/desktop_url_opener.h"
#include "platform/terminal.h"
#include "platform/tool_process.h"

int main(int argc, char** argv) {
  platform::PrepareToolProcess();
  try {
    const std::vector<std::string> args = platform::ToolArguments(argc, argv);
    platform::TDesktopUrlOpener browser;
    return app::RunSetup(args, std::cout, std::cerr, platform::StderrIsTerminal(), browser, [] {
      std::cerr << app::kProgramPrefix
                << "this build has no window; the interactive wizard is the Qt "
                   "build's. Without a window it installs with --unattended VALUES.json.\n"
                << app::kSetupUsage;
      return app::ExitCode(app::TExitStatus::NothingChanged);
    });
  } catch (const std::exception& error) {
    std::cerr << app::kProgramPrefix << error.what() << '\n';
    return app::ExitCode(app::TExitStatus::PartlyDone);
  }
}
