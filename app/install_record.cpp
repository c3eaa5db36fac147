/*
 * Sets up the two table cursors so that each supplies the database password when it opens, and
 * opens them on the installation's database. It reads the first Config and Societe records back as
 * text, then joins them into the one-line summary and the registration address. ReadInstallRecord
 * opens through TInstallTables::Open and closes both cursors before returning.
 */
#include "app/install_record.h"

#include "app/install.h"
#include "app/publisher.h"

namespace app {

TInstallTables::TInstallTables() : Config_tbl(nullptr), Societe_tbl(nullptr) {
  Config_tbl.SetName("Config_tbl");
  Societe_tbl.SetName("Societe_tbl");
  // Setting the password in BeforeOpen means a caller never has to set it before opening either
  // cursor.
  Config_tbl.BeforeOpen = [this](database::access::TDBRecordDataSet&) {
    Config_tbl.SetPassword(kDatabasePassword);
  };
  Societe_tbl.BeforeOpen = [this](database::access::TDBRecordDataSet&) {
    Societe_tbl.SetPassword(kDatabasePassword);
  };
}

void TInstallTables::Open(const std::string& path) {
  // For example, P = "C:\Prog" gives "C:\Prog\ZELMORIC\Quorvex_Plus\scg.zmc", and P = "D:\" gives
  // "D:\\ZELMORIC\...".
  const std::string database_name = path + kDatabaseTail;
  Config_tbl.SetDatabaseName(database_name);
  Societe_tbl.SetDatabaseName(database_name);
  Config_tbl.SetTableName("Config");
  Societe_tbl.SetTableName("Societe");
  // Config_tbl opens first, so a failure there leaves Societe_tbl unopened.
  Config_tbl.Open();
  Societe_tbl.Open();
}

TInstallRecord ReadInstallRecord(TInstallTables& tables, const std::string& path) {
  tables.Open(path);
  const database::access::TTable& Config_tbl = tables.Config_tbl;
  const database::access::TTable& Societe_tbl = tables.Societe_tbl;
  TInstallRecord record;
  auto text = [](const database::access::TTable& table, const char* field) {
    return table.FieldByName(field).AsString();
  };
  record.product_name = text(Config_tbl, "Product_Name");
  record.product_type = text(Config_tbl, "Product_Type");
  record.version = text(Config_tbl, "Version");
  record.build = text(Config_tbl, "Build");
  record.licenced_to = text(Config_tbl, "Licenced_To");
  record.install_date = text(Config_tbl, "Install_Date");
  record.install_time = text(Config_tbl, "Install_Time");
  record.societe = text(Societe_tbl, "Societe");
  record.activite = text(Societe_tbl, "Activite");
  record.adresse = text(Societe_tbl, "Adresse");
  record.tel = text(Societe_tbl, "Tel");
  record.email = text(Societe_tbl, "Email");

  // Closed in the reverse of the order Open used.
  tables.Societe_tbl.Close();
  tables.Config_tbl.Close();
  return record;
}

std::string InstallSummary(const TInstallRecord& record) {
  // "_&&&_" divides the Config values from the Societe values. For example, version "5.4" and
  // build "1" come out as "..._5.4_B 1_...".
  return record.product_name + "_" + record.product_type + "_" + record.version + "_B " +
         record.build + "_" + record.licenced_to + "_" + record.install_date + "_" +
         record.install_time + "_&&&_" + record.societe + "_" + record.activite + "_" +
         record.adresse + "_" + record.tel + "_" + record.email;
}

std::string RegistrationAddress(const std::string& summary) {
  // The summary is appended as it stands, so its blanks and accented bytes reach the address
  // unescaped.
  return std::string(kPublisherHomePage) + "/register.php?" + summary;
}

}  // namespace app
