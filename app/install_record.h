#pragma once
// Reading the installation back from the installed database, as the finish page does when
// it shows, and the one-line summary it sends to the publisher's registration page. Shared
// by the finish page and the unattended installation.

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

// The two table cursors of the finish page, on the default session, each giving the
// database password before it opens.
class TInstallRecordReader final {
 public:
  TInstallRecordReader();
  TInstallRecordReader(const TInstallRecordReader&) = delete;
  TInstallRecordReader& operator=(const TInstallRecordReader&) = delete;

  // Opens "Config" and "Societe" of P + "\ZELMORIC\Quorvex_Plus\scg.zmc", reads their first
  // records and closes them again. Raises the database's errors ("Cannot open file %s",
  // "Access denied", "Table '%s' not found", "Field '%s' not found").
  TInstallRecord Read(const std::string& path);

  database::access::TTable Config_tbl;
  database::access::TTable Societe_tbl;
};

// The summary: product name, type, version, "B " and build, licensee, install date and
// time, "&&&", then company, activity, address, telephone and e-mail, joined by "_". Every
// value stays in the ANSI code page it was recorded in, so accented names come out as typed.
std::string InstallSummary(const TInstallRecord& record);

// The publisher's home page followed by "/register.php?" and the summary, unencoded.
std::string RegistrationAddress(const std::string& summary);

}  // namespace app
