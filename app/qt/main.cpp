#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "app/core/setup_command.h"
#include "app/qt/program.h"
#include "app/wizard/sleeper.h"
#include "platform/desktop_url_opener.h"
#include "platform/terminal.h"

int main(int argc, char** argv) {
  // Only the wizard needs a display; the modes that run without one, the help and the
  // version are settled before anything of the toolkit starts.
  const std::vector<std::string> args(argv + 1, argv + argc);
  try {
    platform::TDesktopUrlOpener browser;
    return app::RunSetup(args, std::cout, std::cerr, platform::StderrIsTerminal(), browser,
                         [program = argv[0]] {
                           app::TBlockingSleeper sleeper;
                           return app::RunProgram(program, sleeper);
                         });
  } catch (const std::exception& error) {
    std::cerr << app::kProgramPrefix << error.what() << '\n';
    return app::ExitCode(app::TExitStatus::PartlyDone);
  }
}
