// The installation procedure, run as the parameters page runs it, into a temporary Windows
// root: what a user finds afterwards (files, the yearly data file, shortcuts, registry,
// records), the orderly stops that change nothing, and the failures after the commit point.
#include "app/core/capital_text.h"
#include "app/core/install.h"

#include <gtest/gtest.h>

#include <functional>

#include "app/core/install_record.h"
#include "database/access/value_convert.h"
#include "tests/app/fakes.h"
#include "tests/app/core/install_fixture.h"
#include "platform/code_page.h"
#include "platform/local_time.h"
#include "platform/locale_format.h"
#include "platform/registry.h"
#include "platform/windows_path.h"

namespace app_test {
namespace {

using platform::TDialogButton;
using platform::TDialogIcon;

// These are the observer events a completed run reports, in order: the commit marker, then
// progress values that only rise and end at 100. The failure test relies on a broken run starting
// with "commit" and not ending with "100".
const std::vector<std::string> kProgressAfterCommit = {"commit", "10", "20", "23", "26", "29",
                                                       "32",     "33", "36", "40", "60", "65",
                                                       "70",     "75", "80", "90", "100"};

// Converts a UTF-8 literal to the ANSI code page, so expected texts match the Windows-1252 bytes
// that the values, the boxes and the records hold.
std::string Ansi(const char* utf8) {
  return platform::Utf8ToAnsi(utf8);
}

// Accented company values, as the page hands them over (Windows-1252).
app::TInstallValues AccentedValues(const std::string& path) {
  app::TInstallValues values;
  values.path = path;
  values.societe = Ansi("Société Générale du Sud");
  values.activite = Ansi("Commerce de gros, matériaux");
  values.adresse = Ansi("12, rue des Oliviers, Sfax");
  values.tel = "71 234 567";
  values.fax = "71 234 568";
  // No email is set, which is why the Societe record's Email is expected to be empty below.
  values.url = "www.sgs.example";
  values.licence = Ansi("Hédi Ben Salah");
  values.rc = "B123456";
  // The capital is passed formatted with the group separator, yet the record is expected to hold
  // "-1250000". The stored text must therefore come back to the same digits and sign.
  values.capital_s = app::FormatCapital("-1250000", app::CapitalGroupSeparator());
  return values;
}

// Reads the local clock anew at each call, apart from the installation's own reading.
std::string Year() {
  return std::to_string(platform::LocalNow().year);
}

// Maps a Windows special folder to its place on the host file system, so shortcut files can be
// checked directly.
fs::path HostOf(platform::TSpecialFolder folder) {
  return platform::ToHostPath(platform::SpecialFolderPath(folder));
}

// Fixture that runs one installation with scripted answers and a recording observer.
// dialogs_guard_ is built from dialogs_, so dialogs_ must stay declared above it: members are
// constructed in declaration order and destroyed in reverse.
class TInstallation : public InstallFixture {
 protected:
  // Answers must be queued in dialogs_.answers before the call, because an empty queue answers
  // None.
  app::TInstallOutcome Install(const app::TInstallValues& values) {
    return installation_.Run(values, dialogs_, observer_);
  }

  TScriptedDialogs dialogs_;
  platform::TDialogsGuard dialogs_guard_{dialogs_};
  TRecordingObserver observer_;
  app::TInstallation installation_;
};

// The two cases differ in how the recorded path is joined. The drive root already ends in a
// separator, and the recorded path still has exactly one.
struct TPathCase {
  const char* path;       // P as the folder picker gives it
  const char* host_root;  // where R lies below the drive's folder
  const char* recorded;   // the application path the database and the registry record
};

class TInstallationInto : public TInstallation, public ::testing::WithParamInterface<TPathCase> {};

TEST_P(TInstallationInto, InstallsWhatTheUserFindsAfterwards) {
  const TPathCase& where = GetParam();
  // A single Ok answers the confirmation. Any further box would get None from the empty queue, and
  // the size check below would fail.
  dialogs_.answers = {TDialogButton::Ok};
  ASSERT_EQ(Install(AccentedValues(where.path)), app::TInstallOutcome::Installed);
  EXPECT_EQ(observer_.events, kProgressAfterCommit);
  ASSERT_EQ(dialogs_.requests.size(), 1u);  // the confirmation only
  EXPECT_EQ(dialogs_.requests[0].caption, "Confirmation de l'installation");
  EXPECT_EQ(dialogs_.requests[0].icon, TDialogIcon::Warning);

  // host_root is relative to the drive's folder, so the same file checks serve both cases.
  const fs::path root = DriveD() / where.host_root;
  for (const char* file : {"Quorvex.exe", "scg.zmc", "What is new - Quorvex Plus 5.4 Build 1.TXT",
                           "Common/WrkData.FDB"}) {
    EXPECT_TRUE(fs::is_regular_file(root / file)) << file;
  }
  // For example, with the clock in 2025 the year file is Ex_Data/DBEx_2025.FDB, and no file named
  // DBEx_20xx.FDB may be left beside it.
  EXPECT_TRUE(fs::is_regular_file(root / "Ex_Data" / ("DBEx_" + Year() + ".FDB")));
  EXPECT_FALSE(fs::exists(root / "Ex_Data" / "DBEx_20xx.FDB"));

  // The six shortcuts, read back by an independent reader of the format.
  const std::string recorded = where.recorded;
  const std::string target_root = where.recorded;  // one separator, at the root too
  // Four links go into this group folder of the common programs menu, and one each goes to the
  // desktop and to the user's programs menu.
  const fs::path common = HostOf(platform::TSpecialFolder::CommonPrograms) / "ZELMORIC";
  const std::string main_link = "Quorvex Plus 5.4 - Gestion Commerciale.lnk";
  struct TExpectedLink {
    fs::path file;
    std::string target;
    std::string working_directory;
  };
  // Each entry gives the link file, its expected target and its working directory. For the root
  // case the main target is D:\ZELMORIC\Quorvex_Plus\Quorvex.EXE with working directory
  // D:\ZELMORIC\Quorvex_Plus\. The two web links carry a URL as target and "http:" as working
  // directory.
  const std::vector<TExpectedLink> links = {
      {HostOf(platform::TSpecialFolder::Desktop) / main_link, target_root + "\\Quorvex.EXE",
       target_root + "\\"},
      {HostOf(platform::TSpecialFolder::Programs) / main_link, target_root + "\\Quorvex.EXE",
       target_root + "\\"},
      {common / main_link, target_root + "\\Quorvex.EXE", target_root + "\\"},
      {common / "What is new - Quorvex Plus 5.4 Build 1.lnk",
       target_root + "\\What is new - Quorvex Plus 5.4 Build 1.TXT", target_root + "\\"},
      {common / "Visiter le site web de Software ZELMORIC.lnk",
       "http://www.software-zelmoric.example/", "http:"},
      {common / "Visiter le Forum de Software ZELMORIC.lnk",
       "http://forum.software-zelmoric.example/viewforum.php?f=121", "http:"},
  };
  for (const TExpectedLink& link : links) {
    SCOPED_TRACE(link.file.string());
    // ASSERT_TRUE ends the whole test at the first missing link file, before ReadLink is called on
    // it.
    ASSERT_TRUE(fs::is_regular_file(link.file));
    const TLinkInfo info = ReadLink(link.file);
    EXPECT_EQ(info.local_path, link.target);
    EXPECT_EQ(info.working_directory, link.working_directory);
  }

  // The registry file: the four values, escaped as the format requires.
  const std::string registry = ReadFile(platform::RegistryFilePath());
  EXPECT_NE(registry.find("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Software ZELMORIC]"), std::string::npos);
  // Doubles each backslash, as string values in a registry file require. For example,
  // D:\Apps\ZELMORIC\Quorvex_Plus is written D:\\Apps\\ZELMORIC\\Quorvex_Plus.
  std::string escaped_path;
  for (const char c : recorded) {
    escaped_path += c == '\\' ? std::string("\\\\") : std::string(1, c);
  }
  for (const std::string& line :
       {std::string("\"ZLMC Application\"=\"Quorvex_Plus\""),
        std::string("\"ZLMC Version\"=\"5.4\""), std::string("\"ZLMC Build\"=\"1\""),
        "\"ZLMC Path\"=\"" + escaped_path + "\""}) {
    // On a failure, the whole registry file is printed to show what was written instead.
    EXPECT_NE(registry.find(line), std::string::npos) << line << "\n" << registry;
  }

  // The records, read back through the database engine.
  const std::string database = std::string(where.path) + "\\ZELMORIC\\Quorvex_Plus\\scg.zmc";
  const auto config = FirstRecord(database, "Config");
  // Each table is expected to hold one row, as the "#records" entry reports.
  EXPECT_EQ(config.at("#records"), "1");
  EXPECT_EQ(config.at("DDMP"), "120");
  EXPECT_EQ(config.at("Exercice"), Year());
  EXPECT_EQ(config.at("App_Path"), recorded);
  EXPECT_EQ(config.at("Prn_PdfPath"), recorded + "\\Files_Export");
  EXPECT_EQ(config.at("Save_Path"), recorded + "\\BackUp");
  EXPECT_EQ(config.at("Licenced_To"), Ansi("Hédi Ben Salah"));
  EXPECT_EQ(config.at("Product_Name"), "Quorvex Plus");
  // Install_Date is read back as text, so the expected value is today's date put through the
  // user's locale format.
  EXPECT_EQ(config.at("Install_Date"),
            database::access::DateToText(database::access::Today(), platform::UserLocaleFormat()));
  const auto societe = FirstRecord(database, "Societe");
  EXPECT_EQ(societe.at("#records"), "1");
  EXPECT_EQ(societe.at("Societe"), Ansi("Société Générale du Sud"));
  EXPECT_EQ(societe.at("Activite"), Ansi("Commerce de gros, matériaux"));
  EXPECT_EQ(societe.at("Tel"), "71 234 567");
  EXPECT_EQ(societe.at("Fax"), "71 234 568");
  EXPECT_EQ(societe.at("Email"), "");
  EXPECT_EQ(societe.at("CapitalS"), "-1250000");
}

// The name generator calls the first case DriveRoot and the second Folder, chosen by index.
INSTANTIATE_TEST_SUITE_P(DriveRootAndFolder, TInstallationInto,
                         ::testing::Values(TPathCase{"D:\\", "ZELMORIC/Quorvex_Plus",
                                                     "D:\\ZELMORIC\\Quorvex_Plus"},
                                           TPathCase{"D:\\Apps", "Apps/ZELMORIC/Quorvex_Plus",
                                                     "D:\\Apps\\ZELMORIC\\Quorvex_Plus"}),
                         [](const ::testing::TestParamInfo<TPathCase>& info) {
                           return info.index == 0 ? std::string("DriveRoot")
                                                  : std::string("Folder");
                         });

// The clock is read once: an installation that runs across midnight on 31 December names
// the year file, the financial year and the installation's date and time from one reading.
TEST_F(TInstallation, AnInstallationAcrossNewYearReadsTheClockOnce) {
  int readings = 0;
  // The first reading gives the last moment of one year, and every later reading gives the first
  // moment of the next. Any second reading would move the year file, Exercice or the date into the
  // new year and fail the checks below.
  installation_.Clock = [&readings] {
    return ++readings == 1 ? platform::TLocalDateTime{2025, 12, 31, 23, 59, 59, 900}
                           : platform::TLocalDateTime{2026, 1, 1, 0, 0, 0, 100};
  };
  dialogs_.answers = {TDialogButton::Ok};
  ASSERT_EQ(Install(AccentedValues("D:\\Apps")), app::TInstallOutcome::Installed);
  const fs::path data = DriveD() / "Apps/ZELMORIC/Quorvex_Plus/Ex_Data";
  EXPECT_TRUE(fs::is_regular_file(data / "DBEx_2025.FDB"));
  // The absence of the later year's file shows that the file was named from the first reading.
  EXPECT_FALSE(fs::exists(data / "DBEx_2026.FDB"));
  const auto config = FirstRecord("D:\\Apps\\ZELMORIC\\Quorvex_Plus\\scg.zmc", "Config");
  EXPECT_EQ(config.at("Exercice"), "2025");
  const std::string new_year_eve = database::access::DateToText(
      database::access::EncodeDate(2025, 12, 31), platform::UserLocaleFormat());
  EXPECT_EQ(config.at("Install_Date"), new_year_eve);
  // Install_Time is only checked to begin with that date's text; the format of its time part is
  // not pinned.
  EXPECT_TRUE(config.at("Install_Time").starts_with(new_year_eve)) << config.at("Install_Time");
}

TEST_F(TInstallation, SecondInstallationInTheSameYearKeepsTheYearFile) {
  dialogs_.answers = {TDialogButton::Ok};
  ASSERT_EQ(Install(AccentedValues("D:\\Apps")), app::TInstallOutcome::Installed);
  const fs::path year_file =
      DriveD() / "Apps/ZELMORIC/Quorvex_Plus/Ex_Data" / ("DBEx_" + Year() + ".FDB");
  // Known content lets the second run be seen to leave the year file untouched.
  WriteFile(year_file, "this year's data");

  // Clearing the first run's requests makes index 1 the second run's second box.
  dialogs_.requests.clear();
  dialogs_.answers = {TDialogButton::Ok, TDialogButton::Ok};  // confirmation, overwrite
  ASSERT_EQ(Install(AccentedValues("D:\\Apps")), app::TInstallOutcome::Installed);
  ASSERT_EQ(dialogs_.requests.size(), 2u);
  // Answering Ok to the earlier-installation box lets the run go on. The year file must still keep
  // its content, and no DBEx_20xx.FDB may appear.
  EXPECT_EQ(dialogs_.requests[1].text, Ansi(app::kEarlierInstallText));
  EXPECT_EQ(ReadFile(year_file), "this year's data");
  EXPECT_FALSE(fs::exists(year_file.parent_path() / "DBEx_20xx.FDB"));
}

// The four orderly stops: each shows its box (or none after a refusal) and changes nothing
// at all below the temporary root.
TEST_F(TInstallation, OrderlyStopsChangeNothing) {
  // arrange prepares the root before the snapshot, and answers are queued in order. box_texts are
  // UTF-8 and are converted with Ansi when compared, and last_icon belongs to the final box.
  struct TStop {
    const char* name;
    std::function<void(InstallFixture&)> arrange;
    const char* path;
    std::vector<TDialogButton> answers;
    std::vector<std::string> box_texts;  // the boxes shown, in order
    TDialogIcon last_icon;
  };
  const std::string confirm = app::kConfirmText;
  // Three unusable paths (missing, a file, empty) stop at once with an error box. A confirmation
  // refused with Cancel, or closed with an empty queue that answers None, stops at that box.
  // Cancel at the earlier-installation box keeps the old WrkData.FDB. A missing package is
  // reported after the confirmation, its box ending with the full path looked for.
  const std::vector<TStop> stops = {
      {"path missing",
       [](InstallFixture&) {},
       "D:\\Nowhere",
       {TDialogButton::Ok},
       {app::kPathMissingText},
       TDialogIcon::Error},
      {"path names a file",
       [](InstallFixture& f) { WriteFile(f.base_ / "D" / "notes.txt", "x"); },
       "D:\\notes.txt",
       {TDialogButton::Ok},
       {app::kPathMissingText},
       TDialogIcon::Error},
      {"empty path",
       [](InstallFixture&) {},
       "",
       {TDialogButton::Ok},
       {app::kPathMissingText},
       TDialogIcon::Error},
      {"confirmation refused",
       [](InstallFixture&) {},
       "D:\\Apps",
       {TDialogButton::Cancel},
       {confirm},
       TDialogIcon::Warning},
      {"confirmation closed",
       [](InstallFixture&) {},
       "D:\\Apps",
       {},
       {confirm},
       TDialogIcon::Warning},
      {"earlier installation kept",
       [](InstallFixture& f) {
         fs::create_directories(f.base_ / "D/Apps/ZELMORIC/Quorvex_Plus/Common");
         WriteFile(f.base_ / "D/Apps/ZELMORIC/Quorvex_Plus/Common/WrkData.FDB", "old data");
       },
       "D:\\Apps",
       {TDialogButton::Ok, TDialogButton::Cancel},
       {confirm, app::kEarlierInstallText},
       TDialogIcon::Warning},
      {"package missing",
       [](InstallFixture& f) { fs::remove(f.base_ / "work" / app::kPackageFileName); },
       "D:\\Apps",
       {TDialogButton::Ok, TDialogButton::Ok},
       {confirm, std::string(app::kPackageMissingText) +
                     "http://www.software-zelmoric.example/\n\nFichier introuvable : " +
                     Work().string() + "\\" + app::kPackageFileName},
       TDialogIcon::Error},
  };
  // Every stop gets its own dialogs, observer and installation, so no answer or request carries
  // over to the next.
  for (const TStop& stop : stops) {
    SCOPED_TRACE(stop.name);
    stop.arrange(*this);
    // Taken after arrange, so only what the run itself changes is compared.
    const auto before = Snapshot(base_);
    TScriptedDialogs dialogs;
    const platform::TDialogsGuard guard(dialogs);
    dialogs.answers.assign(stop.answers.begin(), stop.answers.end());
    TRecordingObserver observer;
    app::TInstallation installation;
    EXPECT_EQ(installation.Run(AccentedValues(stop.path), dialogs, observer),
              app::TInstallOutcome::Stopped);
    // No progress event at all means the stop came before the commit point.
    EXPECT_TRUE(observer.events.empty());
    ASSERT_EQ(dialogs.requests.size(), stop.box_texts.size());
    for (std::size_t i = 0; i < stop.box_texts.size(); ++i) {
      EXPECT_EQ(dialogs.requests[i].text, Ansi(stop.box_texts[i].c_str()));
    }
    // requests cannot be empty here: every stop expects at least one box, and the size check has
    // passed.
    EXPECT_EQ(dialogs.requests.back().icon, stop.last_icon);
    EXPECT_EQ(Snapshot(base_), before);
    // Undoes every arrange step so the next stop starts clean: the earlier installation's folders,
    // the file given as a path, and the package, copied back from QV_PACKAGE_PATH.
    fs::remove_all(base_ / "D" / "Apps" / "ZELMORIC");
    fs::remove(base_ / "D" / "notes.txt");
    fs::copy_file(QV_PACKAGE_PATH, Work() / app::kPackageFileName,
                  fs::copy_options::overwrite_existing);
  }
}

// Failures after the commit point: each ends the procedure with the engine's message (or the
// procedure's own for a package not unpacked whole), never with an installation.
TEST_F(TInstallation, FailuresAfterTheCommitPointRaiseAndReportNoSuccess) {
  struct TFailure {
    const char* name;
    std::function<void(InstallFixture&)> arrange;
    const char* message;  // a part of the error's text
    // The confirmation, then the answer to any failure box of the archive.
    std::vector<TDialogButton> answers = {TDialogButton::Ok, TDialogButton::Abort,
                                          TDialogButton::Abort};
  };
  // Builds an arrange step that calls DamageEntryData with the given entry and offset when the
  // loop runs it.
  const auto damage = [](const char* name, std::size_t into_data) {
    return [name, into_data](InstallFixture& f) { f.DamageEntryData(name, into_data); };
  };
  // Both cases damage the same entry. One aborts at the failure box and the other ignores it, and
  // both must end with the procedure's error that the package was not extracted whole.
  const std::vector<TFailure> failures = {
      {"damaged package", damage("Quorvex.exe", 20), "n'a pas \xE9t\xE9 extrait en entier"},
      // Passed over with Ignore, the program itself is missing: no success, as for Abort.
      {"damaged entry ignored",
       damage("Quorvex.exe", 20),
       "n'a pas \xE9t\xE9 extrait en entier",
       {TDialogButton::Ok, TDialogButton::Ignore}},
  };
  for (const TFailure& failure : failures) {
    SCOPED_TRACE(failure.name);
    failure.arrange(*this);
    TScriptedDialogs dialogs;
    const platform::TDialogsGuard guard(dialogs);
    dialogs.answers.assign(failure.answers.begin(), failure.answers.end());
    TRecordingObserver observer;
    app::TInstallation installation;
    try {
      installation.Run(AccentedValues("D:\\Apps"), dialogs, observer);
      // Returning at all, with any outcome, counts as a failure: Run must throw.
      ADD_FAILURE() << "installed";
    } catch (const std::exception& error) {
      EXPECT_NE(std::string(error.what()).find(failure.message), std::string::npos) << error.what();
    }
    // A first event of "commit" shows the failure came after the commit point, and a last event
    // other than "100" shows the run broke off.
    ASSERT_FALSE(observer.events.empty());
    EXPECT_EQ(observer.events.front(), "commit");
    EXPECT_NE(observer.events.back(), "100");
    // Nothing is left open or half-edited: the database file is let go of.
    EXPECT_FALSE(installation.Tables.Config_tbl.Active());
    EXPECT_FALSE(installation.Tables.Societe_tbl.Active());
    fs::remove_all(base_ / "D" / "Apps" / "ZELMORIC");
    fs::copy_file(QV_PACKAGE_PATH, Work() / app::kPackageFileName,
                  fs::copy_options::overwrite_existing);
  }
}

// What is wrong inside the package shows before the commit point: the installation stops
// with the damage named, as for every orderly stop, and changes nothing.
TEST_F(TInstallation, FaultsInsideThePackageStopBeforeTheCommitPoint) {
  using TSchema = nlohmann::json;
  struct TFault {
    const char* name;
    std::function<void(InstallFixture&)> arrange;
    const char* message;  // a part of the box's text
  };
  // Builds an arrange step that passes the staging change and the password, by default the
  // package's own, to RebuildPackage.
  const auto rebuild = [](std::function<void(const fs::path&)> change,
                          const std::string& password = app::kPackagePassword) {
    return [change, password](InstallFixture& f) { f.RebuildPackage(change, password); };
  };
  const std::vector<TFault> faults = {
      {"damaged database", [](InstallFixture& f) { f.DamageEntryData("scg.zmc", 100); },
       "le fichier \xAB scg.zmc \xBB ne se lit pas"},
      {"package under another password", rebuild([](const fs::path&) {}, "autre"),
       "le mot de passe du package ne l'ouvre pas"},
      {"scg.zmc missing", rebuild([](const fs::path& stage) { fs::remove(stage / "scg.zmc"); }),
       "le fichier \xAB scg.zmc \xBB y manque"},
      {"database under another password", rebuild([](const fs::path& stage) {
         RemakeDatabase(
             stage, [](TSchema&) {}, "autre");
       }),
       "Access denied"},
      {"table missing", rebuild([](const fs::path& stage) {
         // Removes the second table of the schema, the one the expected message names.
         RemakeDatabase(stage, [](TSchema& schema) { schema["tables"].erase(1); });
       }),
       "Table 'Societe' not found"},
      {"field missing", rebuild([](const fs::path& stage) {
         // Removes only the first field named Licenced_To from the first table, then stops
         // looking.
         RemakeDatabase(stage, [](TSchema& schema) {
           auto& fields = schema["tables"][0]["fields"];
           for (std::size_t i = 0; i < fields.size(); ++i) {
             if (fields[i]["name"] == "Licenced_To") {
               fields.erase(i);
               break;
             }
           }
         });
       }),
       "Field 'Licenced_To' not found"},
      {"read-only database", rebuild([](const fs::path& stage) {
         // Clears every write bit of the staged database file; the expected message is the
         // engine's refusal to modify a read-only dataset.
         fs::permissions(stage / "scg.zmc",
                         fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                         fs::perm_options::remove);
       }),
       "Cannot modify a read-only dataset"},
  };
  for (const TFault& fault : faults) {
    SCOPED_TRACE(fault.name);
    fault.arrange(*this);
    const auto before = Snapshot(base_);
    TScriptedDialogs dialogs;
    const platform::TDialogsGuard guard(dialogs);
    // The first Ok answers the confirmation and the second closes the error box, so exactly two
    // boxes are expected.
    dialogs.answers = {TDialogButton::Ok, TDialogButton::Ok};
    TRecordingObserver observer;
    app::TInstallation installation;
    EXPECT_EQ(installation.Run(AccentedValues("D:\\Apps"), dialogs, observer),
              app::TInstallOutcome::Stopped);
    EXPECT_TRUE(observer.events.empty());
    ASSERT_EQ(dialogs.requests.size(), 2u);
    EXPECT_NE(dialogs.requests[1].text.find(fault.message), std::string::npos)
        << dialogs.requests[1].text;
    EXPECT_EQ(dialogs.requests[1].icon, TDialogIcon::Error);
    // Even after the package was opened and read, nothing below the root may differ.
    EXPECT_EQ(Snapshot(base_), before);
    fs::copy_file(QV_PACKAGE_PATH, Work() / app::kPackageFileName,
                  fs::copy_options::overwrite_existing);
  }
}

}  // namespace
}  // namespace app_test
