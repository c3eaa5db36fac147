#pragma once
// The unattended installation: the wizard's installation procedure run from a script, with
// no window and no display,
//   quorvex_setup --unattended VALUES.json [--overwrite] [--open-browser] [--dry-run]
//                 [--log FILE]
// VALUES.json is one JSON object of strings: the parameters page's fields ("Societe",
// "Activite", "Adresse", "Tel", "Fax", "Email", "URL", "Licence", "CBank", "RC", "MF", "AI",
// "NIF", "NIS", "CapitalS" as a user would type it) and "Path" (P in Windows form). The
// values pass the page's own rules (mandatory fields, the telephone's length, each edit's
// maximum length, characters the ANSI code page can store). The confirmation is implied; an
// earlier installation stops the run unless --overwrite; the archive's prompts are answered
// as a script wants them (overwrite all, abort on a failed entry, no password) and said on
// standard error, with the progress. The finish page's two addresses go to standard output,
// and are opened only with --open-browser. --log FILE writes every change to FILE (JSON
// lines, install_journal.h). --dry-run checks everything the installation would need and
// prints its plan in the same form, changing nothing (dry_run.h).
//
// Exit status: 0 installed (or, for a dry run, it would install); 1 an orderly stop, unusable
// values or a dry run that found a reason, nothing changed; 2 a failure after the commit
// point.

#include <iosfwd>
#include <string>
#include <vector>

#include "app/core/exit_status.h"

namespace platform {
class IUrlOpener;
}

namespace app {

// `args` are the arguments after the program name, starting with "--unattended". `browser`
// opens the addresses when --open-browser is given; `err_is_terminal` chooses a progress bar
// over plain progress lines.
TExitStatus RunUnattended(const std::vector<std::string>& args, std::ostream& out,
                          std::ostream& err, bool err_is_terminal, platform::IUrlOpener& browser);

}  // namespace app
