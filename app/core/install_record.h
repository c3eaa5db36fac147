#pragma once
// The installation database's two tables as the wizard opens them, recording the
// installation in them, reading it back as the finish page does when it shows, and the
// one-line summary it sends to the publisher's registration page. Shared by the installation,
// the finish page, the unattended installation and its dry run.

#include <functional>
#include <string>

#include "app/core/install_journal.h"
#include "app/core/install_values.h"
#include "database/access/table.h"
#include "platform/error.h"
#include "platform/local_time.h"

namespace app {

// The values read back, each turned into text (dates in the user's regional format), in
// Windows-1252 as stored.
struct TInstallRecord {
  std::string product_name;
  std::string product_type;
  std::string version;
  std::string build;
  std::string licenced_to;
  std::string install_date;
  std::string install_time;
  std::string societe;
  std::string activite;
  std::string adresse;
  std::string tel;
  std::string email;
};

// A value longer than the field that stores it: it would be cut, so nothing is written.
// The text (French, Windows-1252) names the table, the field, the value's length and the
// field's.
class EValueTooLong final : public platform::EError {
 public:
  EValueTooLong(const std::string& message, std::string field)
      : EError(message), field_(std::move(field)) {}
  const std::string& Field() const { return field_; }  // the table's field, e.g. "App_Path"

 private:
  std::string field_;
};

// The two table cursors of the installation database, Config_tbl and Societe_tbl, on the
// default session, each giving the database password before it opens. The installation
// writes through one pair, the finish page reads through another.
class TInstallTables final {
 public:
  TInstallTables();
  TInstallTables(const TInstallTables&) = delete;
  TInstallTables& operator=(const TInstallTables&) = delete;

  // Names P + "\ZELMORIC\Quorvex_Plus\scg.zmc" as both cursors' database (before the
  // table names, which naming the database clears), names the tables "Config" and "Societe",
  // and opens Config_tbl, then Societe_tbl; each stands on its first record. Raises the
  // database's errors ("Cannot open file %s", "Access denied", "Table '%s' not found").
  void Open(const std::string& path);
  // As Open, on the database `database_name` of `medium` (a file, or a registered memory
  // stream ":" + hexadecimal digits).
  void OpenDatabase(const std::string& database_name,
                    database::storage::TDBMediumType medium = database::storage::mtDisk);
  // Drops an edit or insert in progress on either cursor and closes both, saying nothing of
  // what fails: what an error in the middle of a recording leaves.
  void CloseQuietly() noexcept;

  database::access::TTable Config_tbl;
  database::access::TTable Societe_tbl;
};

// Records the installation into P's database `database_name` (of `medium`) through `tables`:
// opens both cursors, edits each first record (a new one in an empty table), sets the Config
// values (DDMP, Exercice from `now`, the application paths from P, the licensee, Install_Date
// and Install_Time from `now`) and the Societe values, posts and closes. `progress` hears 65
// once the Config values are set, 70 and 75 once the Societe values are, 80 at the end; each
// posted record goes to `journal` with its values as the table shows them. Raises the
// database's errors, and EValueTooLong for a text longer than its field (before anything is
// posted), leaving both cursors closed and nothing posted after the error.
void WriteInstallRecord(TInstallTables& tables, const std::string& database_name,
                        database::storage::TDBMediumType medium, const TInstallValues& values,
                        const platform::TLocalDateTime& now, IInstallJournal& journal,
                        const std::function<void(int percent)>& progress);

// Opens `tables` on P's database, reads the first records and closes Societe_tbl, then
// Config_tbl. Raises what opening raises, and "Field '%s' not found", leaving both closed.
TInstallRecord ReadInstallRecord(TInstallTables& tables, const std::string& path);
// As ReadInstallRecord, from the database `database_name` of `medium`.
TInstallRecord ReadInstallRecordFrom(TInstallTables& tables, const std::string& database_name,
                                     database::storage::TDBMediumType medium);

// The summary: product name, type, version, "B " and build, licensee, install date and
// time, "&&&", then company, activity, address, telephone and e-mail, joined by "_". Every
// value stays in the ANSI code page it was recorded in, so accented names come out as typed.
std::string InstallSummary(const TInstallRecord& record);

// The publisher's home page followed by "/register.php?" and the summary, unencoded.
std::string RegistrationAddress(const std::string& summary);

}  // namespace app
