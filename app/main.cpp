#include <iostream>
#include <string>
#include <vector>

#include "app/program.h"
#include "app/sleeper.h"
#include "app/unattended.h"
#include "platform/desktop_url_opener.h"
#include "platform/terminal.h"

int main(int argc, char** argv) {
  // The wizard reads no arguments; only the unattended mode, which needs no display, has
  // its own.
  if (argc > 1 && std::string(argv[1]) == app::kUnattendedOption) {
    platform::TDesktopUrlOpener browser;
    return app::RunUnattended(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr,
                              platform::StderrIsTerminal(), browser);
  }
  app::TBlockingSleeper sleeper;
  return app::RunProgram(argv[0], sleeper);
}
