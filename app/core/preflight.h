#pragma once
// The checks an installation passes before its point of no return, in one list that the
// installation and its dry run both run, so that a dry run that passes means an installation
// that goes through, and an installation that cannot go through stops with nothing changed:
// the package reads whole (its directory as written, every entry the installation needs,
// every entry's headers sound and opened by the package's password), the installation
// database takes the records (written into a copy in memory: its tables, fields and
// password, and every value within its field), every folder to make can be made (nothing in
// the way, writable), the disk has room for the package, the records and the copy of the
// user's data, and whether the registry key can be written.

#include <cstdint>
#include <string>
#include <vector>

#include "app/core/install_values.h"
#include "platform/error.h"
#include "platform/local_time.h"

namespace app {

// A reason found before the commit point: the installation stops, having changed nothing.
// The text is French, for the operator's box, and names the file or folder concerned.
class EPreflightError final : public platform::EError {
 public:
  explicit EPreflightError(const std::string& message) : EError(message) {}
};

struct TPreflightReport {
  std::uint64_t needed_bytes = 0;   // what the installation writes, at most
  std::vector<std::string> notes;   // what it would pass over without failing
};

// Runs every check for an installation of `values` (its path already in the form
// NormalInstallPath gives) at `now`, the package being in the current folder; `backup`:
// the user's data of an earlier installation is copied aside first. Raises EPreflightError
// with the first reason found. Changes nothing.
TPreflightReport Preflight(const TInstallValues& values, const platform::TLocalDateTime& now,
                           bool backup);

// The files of an earlier installation in `root` that hold the user's data, kept aside
// before an installation replaces them: scg.zmc, Common\*.FDB and Ex_Data\*.FDB, by their
// path relative to the root.
std::vector<std::string> UserDataFiles(const std::string& root);

// The entries the installation itself relies on, by their path in the package: the program,
// the installation database, the data files it tests and renames, the release note.
std::vector<std::string> RequiredEntries();

}  // namespace app
