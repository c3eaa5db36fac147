#pragma once
// quorvex_setup's command line: which of its modes runs, and its help and version texts.
//   quorvex_setup [--log FILE]                      the wizard, which needs a display
//   quorvex_setup --unattended VALUES.json [...]    an installation without one (unattended.h)
//   quorvex_setup --uninstall [PATH] [--purge]      taking one away again (uninstall.h)
//   quorvex_setup --help | -h                       the usage, on standard output
//   quorvex_setup --version                         the program's and the product's versions
// Everything but the wizard runs without a display.

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "app/core/exit_status.h"
#include "app/core/setup_options.h"

namespace platform {
class IUrlOpener;
}

namespace app {

// Runs what `args` (the arguments after the program name) ask for: --help or -h anywhere
// prints the usage on `out`, --version the version, both with status 0; --unattended and
// --uninstall anywhere run those modes, with their own statuses; nothing, or --log FILE
// alone, runs `run_window` (the wizard) with the log in FILE and gives its status. Anything
// else prints the usage on `err` with status 1.
int RunSetup(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
             bool err_is_terminal, platform::IUrlOpener& browser,
             const std::function<int()>& run_window);

}  // namespace app
