#pragma once
// How quorvex_setup ends, whatever mode ran: one status per outcome a script can act on. The
// numbers are what scripts and the Windows installation test read, so they are frozen.

namespace app {

enum class TExitStatus : int {
  // Installed (or a dry run found it would install), removed, or the help or version shown.
  Done = 0,
  // Nothing was changed: a wrong command line, unusable values, an orderly stop before the
  // commit point, a dry run that found a reason, nothing installed where the uninstallation
  // looked, no window to run the wizard in.
  NothingChanged = 1,
  // Stopped part-way: a failure after the installation's commit point, an uninstallation that
  // left something behind (running it again takes the rest), or an error nothing settled.
  PartlyDone = 2,
};

// The process's exit status.
constexpr int ExitCode(TExitStatus status) {
  return static_cast<int>(status);
}

}  // namespace app
