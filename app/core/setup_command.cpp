/*
 * Routes the setup program's arguments to one mode: help or version text on `out`, the unattended
 * installation or the uninstallation, or the wizard through `run_window`, optionally with an
 * install log opened first; any other list prints the usage on `err` and gives NothingChanged.
 */
#include "app/core/setup_command.h"

#include <algorithm>
#include <optional>
#include <ostream>

#include "app/core/install_journal.h"
#include "app/core/unattended.h"
#include "app/core/uninstall.h"

namespace app {
namespace {

bool Has(const std::vector<std::string>& args, const char* option) {
  return std::find(args.begin(), args.end(), option) != args.end();
}

// `args` with `mode` moved to the front, where the mode's own parsing expects it.
std::vector<std::string> ModeFirst(std::vector<std::string> args, const char* mode) {
  const auto at = std::find(args.begin(), args.end(), mode);
  // Moves the mode to the front and keeps the others in order: {"a.json", "--unattended",
  // "--dry-run"} becomes {"--unattended", "a.json", "--dry-run"}. Callers check with Has first, so
  // the mode is present.
  std::rotate(args.begin(), at, at + 1);
  return args;
}

}  // namespace

int RunSetup(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
             bool err_is_terminal, platform::IUrlOpener& browser,
             const std::function<int()>& run_window) {
  // The checks run in this order, so help wins over everything: "--unattended a.json -h" prints
  // the usage.
  if (Has(args, "--help") || Has(args, "-h")) {
    out << kSetupUsage;
    return ExitCode(TExitStatus::Done);
  }
  if (Has(args, "--version")) {
    out << kSetupVersion;
    return ExitCode(TExitStatus::Done);
  }
  if (Has(args, kUnattendedOption)) {
    return ExitCode(
        RunUnattended(ModeFirst(args, kUnattendedOption), out, err, err_is_terminal, browser));
  }
  if (Has(args, kUninstallOption)) {
    return ExitCode(RunUninstall(ModeFirst(args, kUninstallOption), out, err));
  }
  if (args.empty()) {
    return run_window();
  }
  if (args.size() == 2 && args[0] == kLogOption) {
    // The log stays open while `run_window` runs and closes when this function returns.
    std::optional<TInstallLogFile> log;
    try {
      log.emplace(args[1]);
    } catch (const ELogError& error) {
      err << kProgramPrefix << error.what() << '\n';
      return ExitCode(TExitStatus::NothingChanged);
    }
    return run_window();
  }
  // `args` is not empty here, since the empty case returned above.
  if (args[0] == kLogOption) {
    err << kProgramPrefix << "--log takes one FILE, and no other argument with the wizard\n"
        << kSetupUsage;
    return ExitCode(TExitStatus::NothingChanged);
  }
  err << kProgramPrefix << "unknown option \"" << args[0] << "\"\n" << kSetupUsage;
  return ExitCode(TExitStatus::NothingChanged);
}

}  // namespace app
