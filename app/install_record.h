#pragma once
// The installation database's two tables as the wizard opens them, reading the installation
// back as the finish page does when it shows, and the one-line summary it sends to the
// publisher's registration page. Shared by the installation, the finish page and the
// unattended installation.

#include <string>

#include "database/access/table.h"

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

  database::access::TTable Config_tbl;
  database::access::TTable Societe_tbl;
};

// Opens `tables` on P's database, reads the first records and closes Societe_tbl, then
// Config_tbl. Raises what opening raises, and "Field '%s' not found".
TInstallRecord ReadInstallRecord(TInstallTables& tables, const std::string& path);

// The summary: product name, type, version, "B " and build, licensee, install date and
// time, "&&&", then company, activity, address, telephone and e-mail, joined by "_". Every
// value stays in the ANSI code page it was recorded in, so accented names come out as typed.
std::string InstallSummary(const TInstallRecord& record);

// The publisher's home page followed by "/register.php?" and the summary, unencoded.
std::string RegistrationAddress(const std::string& summary);

}  // namespace app
