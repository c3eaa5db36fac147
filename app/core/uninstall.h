#pragma once
// Taking an installation away again, without a window:
//   quorvex_setup --uninstall [PATH] [--purge]
// PATH is the installation folder R in Windows form ("D:\Apps\ZELMORIC\Quorvex_Plus"), by
// default the one the registry value "ZLMC Path" names. What goes is what R's uninstall
// record (uninstall_record.h) says the installations into R made:
// - the package's program files, unless changed since (their size or CRC-32 differs);
// - the six shortcuts, each only while it still is what the installation saved: the
//   program's and the release note's point into R; the two web shortcuts go only when no
//   shortcut beside them points into another installation;
// - the folders the installations created in and above R, once empty, and the publisher's
//   folder of the all-users programs once empty;
// - the four registry values, and the key once empty, but only while "ZLMC Path" names R.
// The user's data stays: scg.zmc, Common\*.FDB, Ex_Data\*.FDB and every changed file. With
// --purge they go too, and R with everything in it. The record goes last, so that running
// it again finds nothing.

#include <iosfwd>
#include <string>
#include <vector>

#include "app/core/exit_status.h"

namespace app {

// `args` are the arguments after the program name, starting with "--uninstall". Says on
// `out` what it removed and what it kept, and why. Exit status: 0 removed; 1 nothing is
// installed there (no installation registered, no uninstall record in the folder, or a
// damaged one), with the reason on `err`; 2 something could not be removed: `err` lists
// what remains, and the record keeps it, so that running it again takes it away.
TExitStatus RunUninstall(const std::vector<std::string>& args, std::ostream& out,
                         std::ostream& err);

}  // namespace app
