#pragma once
// The dry run of an installation (quorvex_setup --unattended VALUES.json --dry-run): after the
// checks before the commit point, which the unattended mode runs with its own dialogs, it
// checks what the committed steps would need, writing nothing anywhere: the package opens
// with its password and every entry tests sound (size and CRC-32) and would land inside the
// installation folder; the package's installation database opens with its password, holds
// the tables and fields the recording writes and the finish page reads, and takes the
// records (written into a copy in memory, which then goes); the registry key could be opened
// for writing. Its plan is what the installation would change, in the journal's form.

#include <string>
#include <vector>

#include "app/core/install_journal.h"
#include "app/core/install_values.h"
#include "platform/local_time.h"

namespace app {

// Runs the checks above for an installation of `values` at the local time `now`, the
// package being in the current folder. Tells `plan` each file the installation would write
// (its path, size and CRC-32), the year file's renaming (or the template's removal when
// this year's file exists), the six shortcuts, the two records with their values and the
// four registry values, in that order. Raises EInstallError (or the engines' errors) with
// the reason when the installation would not go through; `plan` may then have heard part
// of it.
// Returns notes on what the installation would pass over without failing (the registry values
// when the key cannot be opened for writing).
// `values.path` is P in its normal form (TInstallation::Path after a Check that passed);
// `backup`: the installation replaces an earlier one, whose user's data it copies first.
std::vector<std::string> PlanInstallation(const TInstallValues& values, bool backup,
                                          const platform::TLocalDateTime& now,
                                          IInstallJournal& plan);

}  // namespace app
