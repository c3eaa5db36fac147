#pragma once
// The values an installation is made with: the parameters page's fields and the chosen
// folder, as typed. The page, the unattended mode's VALUES.json, the procedure and the record
// all pass this one struct.

#include <string>

namespace app {

// The values of the parameters page, as Windows-1252 texts exactly as typed.
struct TInstallValues {
  std::string path;  // P: the folder picker's text, used unchanged
  std::string societe;
  std::string activite;
  std::string adresse;
  std::string tel;
  std::string fax;
  std::string email;
  std::string url;
  std::string licence;
  std::string cbank;
  std::string rc;
  std::string mf;
  std::string ai;
  std::string nif;
  std::string nis;
  std::string capital_s;  // the capital's text as the numeric edit displays it
};

}  // namespace app
