#pragma once
// The parameters page's fields, listed once: the key of an unattended run's VALUES.json (and
// the page's edit, "Edit_" followed by the key), the Societe field that records it (none for
// the licensee, which goes to Config's Licenced_To, and for the path), where TInstallValues
// keeps it, the edit's maximum length in characters (0: none), and whether the installation
// needs it filled in. An edit takes no more than the record's field holds (Societe 40, URL
// 40, CBank 50): a longer text would be cut when stored. In the order of the Societe record's fields.

#include <string>
#include <string_view>

#include "app/core/install_values.h"

namespace app {

struct TParamField {
  const char* key;
  const char* societe_field;  // nullptr: not a field of the Societe record
  std::string TInstallValues::*member;
  int max_length;
  bool mandatory;
};

inline constexpr TParamField kParamFields[] = {
    {"Societe", "Societe", &TInstallValues::societe, 40, true},
    {"Activite", "Activite", &TInstallValues::activite, 100, true},
    {"Adresse", "Adresse", &TInstallValues::adresse, 80, true},
    {"Tel", "Tel", &TInstallValues::tel, 30, true},
    {"Fax", "Fax", &TInstallValues::fax, 30, false},
    {"Email", "Email", &TInstallValues::email, 60, false},
    {"URL", "URL", &TInstallValues::url, 40, false},
    {"Licence", nullptr, &TInstallValues::licence, 50, true},
    {"CBank", "CBank", &TInstallValues::cbank, 50, false},
    {"RC", "RC", &TInstallValues::rc, 20, false},
    {"MF", "MF", &TInstallValues::mf, 15, false},
    {"AI", "AI", &TInstallValues::ai, 11, false},
    {"NIF", "NIF", &TInstallValues::nif, 15, false},
    {"NIS", "NIS", &TInstallValues::nis, 15, false},
    {"CapitalS", "CapitalS", &TInstallValues::capital_s, 0, false},
    {"Path", nullptr, &TInstallValues::path, 0, true},
};

// The field of key `key`, or nullptr.
const TParamField* FindParamField(std::string_view key);

}  // namespace app
