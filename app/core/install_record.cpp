/*
 * Opens the installation database's Config and Societe tables through TInstallTables, writes the
 * installation's values into each table's current record, and reads them back as text.
 * WriteInstallRecord and ReadInstallRecordFrom each open both cursors with OpenDatabase and arm a
 * guard that calls CloseQuietly, so a failure at any step leaves both closed. Only on success do
 * they close the tables themselves and dismiss the guard. Text values pass through SetText, which
 * refuses any value longer than its field. The values read back feed InstallSummary, whose line
 * RegistrationAddress appends to the publisher's registration page.
 */
#include "app/core/install_record.h"

#include "app/core/install_layout.h"
#include "app/core/param_fields.h"
#include "app/core/publisher.h"
#include "database/access/field.h"
#include "database/access/field_value.h"
#include "database/access/value_convert.h"
#include "database/storage/field_types.h"
#include "platform/code_page.h"
#include "platform/scope_guard.h"

namespace app {
namespace {

using database::access::TTable;
using database::access::TValue;

// Assigns a text; a text field too short for it refuses it rather than cutting it, since a
// cut company name or path is data lost without a word.
void SetText(TTable& table, const char* field, const std::string& text) {
  // The length check applies only to text-typed fields; a value for any other type goes straight
  // to SetFieldValues. The comparison is between the string's byte count and the field's declared
  // Size.
  const database::access::TField& target = table.FieldByName(field);
  if (database::storage::IsTextType(static_cast<std::uint8_t>(target.DataType())) &&
      text.size() > static_cast<std::size_t>(target.Size())) {
    // The message is built in UTF-8 and converted to the ANSI code page like the other texts the
    // operator sees, and the field name travels separately so a caller can read it with Field().
    throw EValueTooLong(platform::Utf8ToAnsi("Le champ « " + std::string(field) + " » de la table " +
                                             table.TableName() + " reçoit " +
                                             std::to_string(text.size()) +
                                             " caractères ; il en contient au plus " +
                                             std::to_string(target.Size()) + "."),
                        field);
  }
  table.SetFieldValues(field, TValue(text));
}

// The fields each record receives, in the order they are set.
constexpr const char* kConfigFields[] = {"DDMP",         "Exercice",    "App_Path",
                                         "Prn_PdfPath",  "Save_Path",   "Licenced_To",
                                         "Install_Date", "Install_Time"};
// The fields' values as the table holds them now, in text.
template <std::size_t N>
TFieldTexts Texts(const TTable& table, const char* const (&fields)[N]) {
  TFieldTexts texts;
  for (const char* field : fields) {
    // Each value is read back after assignment, so the journal gets the table's own text
    // rendering, for example a date as text rather than the TDateTime that was set.
    texts.emplace_back(field, table.FieldByName(field).AsString());
  }
  return texts;
}

// The Societe record's fields, from the parameters page's.
TFieldTexts SocieteTexts(const TTable& table) {
  TFieldTexts texts;
  // Walking kParamFields keeps the Societe fields in the table's order and skips the entries whose
  // societe_field is nullptr (Licence, Path).
  for (const TParamField& field : kParamFields) {
    if (field.societe_field != nullptr) {
      texts.emplace_back(field.societe_field, table.FieldByName(field.societe_field).AsString());
    }
  }
  return texts;
}

}  // namespace

TInstallTables::TInstallTables() : Config_tbl(nullptr), Societe_tbl(nullptr) {
  Config_tbl.SetName("Config_tbl");
  Societe_tbl.SetName("Societe_tbl");
  // The password is given in a BeforeOpen handler, so every Open supplies it, including each
  // reopening by OpenDatabase, without callers doing so.
  Config_tbl.BeforeOpen = [this](database::access::TDBRecordDataSet&) {
    Config_tbl.SetPassword(kDatabasePassword);
  };
  Societe_tbl.BeforeOpen = [this](database::access::TDBRecordDataSet&) {
    Societe_tbl.SetPassword(kDatabasePassword);
  };
}

void TInstallTables::Open(const std::string& path) {
  // Goes through OpenDatabase with its default medium, the disk, on the database path derived from
  // P.
  OpenDatabase(DatabasePath(path));
}

void TInstallTables::OpenDatabase(const std::string& database_name,
                                  database::storage::TDBMediumType medium) {
  Config_tbl.SetMediumType(medium);
  Societe_tbl.SetMediumType(medium);
  Config_tbl.SetDatabaseName(database_name);
  Societe_tbl.SetDatabaseName(database_name);
  Config_tbl.SetTableName("Config");
  Societe_tbl.SetTableName("Societe");
  // Config opens first; if Societe then fails to open, Config stays open, which is why callers arm
  // a CloseQuietly guard before calling this.
  Config_tbl.Open();
  Societe_tbl.Open();
}

void TInstallTables::CloseQuietly() noexcept {
  // Closes in the reverse of the opening order, and each cancel and close has its own try, so a
  // failure on one step or one table never stops the rest.
  for (TTable* table : {&Societe_tbl, &Config_tbl}) {
    try {
      if (table->State() == database::access::dsEdit ||
          table->State() == database::access::dsInsert) {
        table->Cancel();
      }
    } catch (const std::exception&) {
      // Closing below drops the record being edited all the same.
    }
    try {
      table->Close();
    } catch (const std::exception&) {
      // Nothing more can be let go of.
    }
  }
}

void WriteInstallRecord(TInstallTables& tables, const std::string& database_name,
                        database::storage::TDBMediumType medium, const TInstallValues& values,
                        const platform::TLocalDateTime& now, IInstallJournal& journal,
                        const std::function<void(int percent)>& progress) {
  TTable& Config_tbl = tables.Config_tbl;
  TTable& Societe_tbl = tables.Societe_tbl;
  // An error leaves neither cursor open nor in edit, so that the database file is let go of
  // and nothing half-assigned can be posted later.
  platform::TScopeGuard close_on_error([&tables] { tables.CloseQuietly(); });
  // The guard is armed before opening, so a failure inside OpenDatabase itself, such as Societe
  // failing after Config opened, is cleaned up too.
  tables.OpenDatabase(database_name, medium);
  // Both cursors enter edit before any value is set, so a table that cannot be edited fails before
  // either record holds changes.
  Config_tbl.Edit();
  Societe_tbl.Edit();

  const std::string app_path = RecordedAppPath(values.path);
  const database::access::TDateTime today =
      database::access::EncodeDate(now.year, now.month, now.day);
  // Install_Time receives the day's date plus the time of day, a full date-time value, not the
  // time alone.
  const database::access::TDateTime time_now{
      today.value +
      database::access::EncodeTime(now.hour, now.minute, now.second, now.millisecond).value};
  SetText(Config_tbl, "DDMP", "120");
  SetText(Config_tbl, "Exercice", std::to_string(now.year));
  SetText(Config_tbl, "App_Path", app_path);
  // Both subfolders hang off the recorded application path with a backslash: an app_path of C:\X
  // gives C:\X\Files_Export and C:\X\BackUp.
  SetText(Config_tbl, "Prn_PdfPath", app_path + "\\Files_Export");
  SetText(Config_tbl, "Save_Path", app_path + "\\BackUp");
  SetText(Config_tbl, "Licenced_To", values.licence);
  Config_tbl.SetFieldValues("Install_Date", TValue(today));
  Config_tbl.SetFieldValues("Install_Time", TValue(time_now));
  progress(65);

  for (const TParamField& field : kParamFields) {
    if (field.societe_field != nullptr) {
      // Each value is fetched through the member pointer in kParamFields, so a new row there with
      // a societe_field is both set and journaled with no change here.
      SetText(Societe_tbl, field.societe_field, values.*field.member);
    }
  }
  progress(70);
  progress(75);

  // The journal texts are taken before Post, while the records still hold exactly the assigned
  // values; Config is posted and journaled before Societe is posted.
  const TFieldTexts config = Texts(Config_tbl, kConfigFields);
  const TFieldTexts societe = SocieteTexts(Societe_tbl);
  Config_tbl.Post();
  journal.RecordWritten("Config", config);
  Societe_tbl.Post();
  journal.RecordWritten("Societe", societe);
  Config_tbl.Close();
  Societe_tbl.Close();
  // Dismissed only after both closes succeed; a Close that raises still triggers CloseQuietly.
  close_on_error.Dismiss();
  progress(80);
}

TInstallRecord ReadInstallRecord(TInstallTables& tables, const std::string& path) {
  return ReadInstallRecordFrom(tables, DatabasePath(path), database::storage::mtDisk);
}

TInstallRecord ReadInstallRecordFrom(TInstallTables& tables, const std::string& database_name,
                                     database::storage::TDBMediumType medium) {
  // This is the same guard as in WriteInstallRecord: a field FieldByName cannot find raises, and
  // both tables are closed on the way out.
  platform::TScopeGuard close_on_error([&tables] { tables.CloseQuietly(); });
  tables.OpenDatabase(database_name, medium);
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
  // Dates and times come back through AsString, so their text follows the table's formatting
  // rather than a fixed layout.
  record.install_date = text(Config_tbl, "Install_Date");
  record.install_time = text(Config_tbl, "Install_Time");
  record.societe = text(Societe_tbl, "Societe");
  record.activite = text(Societe_tbl, "Activite");
  record.adresse = text(Societe_tbl, "Adresse");
  record.tel = text(Societe_tbl, "Tel");
  record.email = text(Societe_tbl, "Email");

  tables.Societe_tbl.Close();
  tables.Config_tbl.Close();
  close_on_error.Dismiss();
  return record;
}

std::string InstallSummary(const TInstallRecord& record) {
  // For example, version 5.4 with build 1 gives "5.4_B 1". The "_&&&_" marker separates the Config
  // values from the Societe ones, and an empty value still leaves its underscores, keeping every
  // position fixed.
  return record.product_name + "_" + record.product_type + "_" + record.version + "_B " +
         record.build + "_" + record.licenced_to + "_" + record.install_date + "_" +
         record.install_time + "_&&&_" + record.societe + "_" + record.activite + "_" +
         record.adresse + "_" + record.tel + "_" + record.email;
}

std::string RegistrationAddress(const std::string& summary) {
  // The summary goes raw, but for "#": everything after it would stay in the browser as the
  // address's fragment and never reach the server.
  std::string query;
  // Only '#' is escaped: "Tel #2" becomes "Tel %232". Every other character, spaces and '&'
  // included, is copied as is.
  for (const char ch : summary) {
    query += ch == '#' ? std::string("%23") : std::string(1, ch);
  }
  return std::string(kPublisherHomePage) + "/register.php?" + query;
}

}  // namespace app
