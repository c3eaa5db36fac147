// The installation as the operator runs it: through the main window's "&Installer" button to
// the finish page, which reads the record back and opens the publisher's pages; an error
// after the commit point shown by the application's error report; and the unattended mode.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <QFontMetrics>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <sstream>

#include "app/qt/finish.h"
#include "app/qt/folder_picker.h"
#include "app/qt/layout_probe.h"
#include "app/qt/forms.h"
#include "app/qt/framed_edit.h"
#include "app/qt/numeric_edit.h"
#include "app/qt/params.h"
#include "app/core/unattended.h"
#include "app/core/uninstall.h"
#include "app/qt/unit_main.h"
#include "app/qt/url_opening.h"
#include "database/access/value_convert.h"
#include "tests/app/fakes.h"
#include "tests/app/core/install_fixture.h"
#include "platform/code_page.h"
#include "platform/local_time.h"
#include "platform/locale_format.h"
#include "platform/registry.h"
#include "platform/url_opener.h"
#include "platform/windows_path.h"

namespace app_test {
namespace {

using platform::TDialogButton;

class WizardInstallTest : public InstallFixture {
 protected:
  void SetUp() override {
    InstallFixture::SetUp();
    main_ = std::make_unique<app::TForm_Main>(sleeper_);
    main_->show();
    main_->Btn_Next->click();
    main_->Btn_Next->click();
  }
  void TearDown() override {
    main_.reset();
    InstallFixture::TearDown();
  }

  void FillPage(const QString& path) {
    app::TForm_Params& page = *app::Form_Params;
    page.Edit_Societe->setText(QStringLiteral("Société Générale du Sud"));
    page.Edit_Activite->setText(QStringLiteral("Commerce de gros"));
    page.Edit_Adresse->setText(QStringLiteral("12, rue des Oliviers"));
    page.Edit_Tel->setText(QStringLiteral("71 234 567"));
    page.Edit_Email->setText(QStringLiteral("contact@sgs.example"));
    page.Edit_Licence->setText(QStringLiteral("Hédi Ben Salah"));
    page.Combo_Path->SetText(path);
  }

  TRecordingSleeper sleeper_;
  TScriptedDialogs dialogs_;
  platform::TDialogsGuard dialogs_guard_{dialogs_};
  platform::TUrlRecorder browser_;
  app::TUrlOpenerGuard browser_guard_{browser_};
  std::unique_ptr<app::TForm_Main> main_;
};

TEST_F(WizardInstallTest, InstallsAndTheFinishPageOpensHomeThenRegistration) {
  FillPage(QStringLiteral("D:\\Apps"));
  ASSERT_TRUE(main_->Btn_Next->isEnabled());
  std::vector<int> shown;
  app::Form_Params->OnProgressShown = [&shown](int percent) { shown.push_back(percent); };
  dialogs_.answers = {TDialogButton::Ok};
  main_->Btn_Next->click();

  EXPECT_EQ(shown,
            (std::vector<int>{10, 20, 23, 26, 29, 32, 33, 36, 40, 60, 65, 70, 75, 80, 90, 100}));
  EXPECT_EQ(app::Form_Params->PBar->value(), 100);
  ASSERT_NE(app::Form_Finish, nullptr);
  EXPECT_TRUE(app::Form_Finish->Showing());
  EXPECT_FALSE(app::Form_Params->Showing());
  EXPECT_TRUE(main_->Btn_Next->isHidden());
  EXPECT_TRUE(main_->Btn_Previous->isHidden());
  EXPECT_EQ(main_->Btn_Quit->text(), QStringLiteral("&Terminer"));
  EXPECT_EQ(app::LayoutDifferences(app::ExpectedControls(app::TWizardState::Finish, true),
                                   app::ProbeLayout(*main_)),
            std::vector<std::string>{});

  // Home page first, then the registration page with the summary appended raw; the accented
  // names come back as typed.
  ASSERT_EQ(browser_.Opened.size(), 2u);
  EXPECT_EQ(browser_.Opened[0], "http://www.software-zelmoric.example");
  const std::string today =
      database::access::DateToText(database::access::Today(), platform::UserLocaleFormat());
  const std::string start = platform::Utf8ToAnsi(
      "http://www.software-zelmoric.example/register.php?Quorvex Plus_Gestion Commerciale_5.4_B "
      "1_Hédi Ben Salah_" +
      today + "_");
  const std::string end = platform::Utf8ToAnsi(
      "_&&&_Société Générale du Sud_Commerce de gros_12, rue des Oliviers_71 234 567_"
      "contact@sgs.example");
  const std::string& registration = browser_.Opened[1];
  EXPECT_EQ(registration.substr(0, start.size()), start) << registration;
  ASSERT_GE(registration.size(), end.size());
  EXPECT_EQ(registration.substr(registration.size() - end.size()), end) << registration;

  // The congratulation keeps its place; its font makes its two lines fit there.
  app::TForm_Finish& finish = *app::Form_Finish;
  EXPECT_EQ(finish.Label1->geometry(), QRect(274, 20, 279, 39));
  const QRect needed =
      QFontMetrics(finish.Label1->font())
          .boundingRect(QRect(0, 0, 279, 39), static_cast<int>(finish.Label1->alignment()),
                        finish.Label1->text());
  EXPECT_LE(needed.width(), 279);
  EXPECT_LE(needed.height(), 39);

  // The contact block's links open their addresses.
  emit finish.Link_Email->linkActivated(QStringLiteral("link"));
  ASSERT_EQ(browser_.Opened.size(), 3u);
  EXPECT_EQ(browser_.Opened[2], "mailto:contact@software-zelmoric.example");
}

TEST_F(WizardInstallTest, AnErrorAfterTheCommitPointIsReportedAndTheWindowStaysCommitted) {
  // A damaged entry whose headers are sound passes every check before the commit point.
  DamageEntryData("Build 1.TXT", 100);
  FillPage(QStringLiteral("D:\\"));
  dialogs_.answers = {TDialogButton::Ok, TDialogButton::Abort, TDialogButton::Ok};
  // Through the event loop, as a click of the operator, so that the error reaches the
  // application's error report.
  QTest::mouseClick(main_->Btn_Next, Qt::LeftButton);

  ASSERT_EQ(dialogs_.requests.size(), 3u);
  EXPECT_EQ(dialogs_.requests[2].icon, platform::TDialogIcon::Error);
  EXPECT_NE(dialogs_.requests[2].text.find("n'a pas \xE9t\xE9 extrait en entier"),
            std::string::npos)
      << dialogs_.requests[2].text;
  EXPECT_TRUE(app::Form_Params->Showing());
  EXPECT_FALSE(main_->Btn_Next->isEnabled());
  EXPECT_FALSE(main_->Btn_Previous->isEnabled());
  EXPECT_EQ(main_->Btn_Quit->text(), QStringLiteral("&Terminer"));
  EXPECT_TRUE(browser_.Opened.empty());

  // Committed: typing in a mandatory field never brings the button back, and the procedure
  // cannot be run again.
  app::Form_Params->Edit_Societe->setText(QStringLiteral("Société Générale du Nord"));
  EXPECT_FALSE(main_->Btn_Next->isEnabled());
  app::Form_Params->Btn_InstallClick();
  EXPECT_EQ(dialogs_.requests.size(), 3u);
}

// The unattended mode, run in this process (the same code as the program's) and once as the
// program itself without any display.
class UnattendedTest : public InstallFixture {
 protected:
  int Unattended(const std::string& values_json, std::vector<std::string> options = {}) {
    const fs::path values_file = base_ / "values.json";
    WriteFile(values_file, values_json);
    std::vector<std::string> args = {"--unattended", values_file.string()};
    args.insert(args.end(), options.begin(), options.end());
    out_.str("");
    err_.str("");
    return app::ExitCode(app::RunUnattended(args, out_, err_, false, browser_));
  }

  std::ostringstream out_;
  std::ostringstream err_;
  platform::TUrlRecorder browser_;
};

constexpr char kValues[] =
    R"({"Societe": "Société Générale du Sud", "Activite": "Commerce de gros",
        "Adresse": "12, rue des Oliviers", "Tel": "71 234 567", "Licence": "Hédi Ben Salah",
        "CapitalS": "-1250000", "Path": "D:\\Apps"})";

TEST_F(UnattendedTest, InstallsPrintsTheAddressesAndOpensThemOnlyWhenAsked) {
  ASSERT_EQ(Unattended(kValues), 0) << err_.str();
  std::istringstream lines(out_.str());
  std::string home, registration, extra;
  std::getline(lines, home);
  std::getline(lines, registration);
  EXPECT_FALSE(std::getline(lines, extra));
  EXPECT_EQ(home, "http://www.software-zelmoric.example");
  EXPECT_TRUE(registration.starts_with(
      "http://www.software-zelmoric.example/register.php?Quorvex Plus_Gestion Commerciale_5.4_B "
      "1_Hédi Ben Salah_"))
      << registration;  // UTF-8 on standard output
  EXPECT_TRUE(browser_.Opened.empty());
  EXPECT_NE(err_.str().find("progress 10%\nquorvex_setup: progress 20%"), std::string::npos)
      << err_.str();
  EXPECT_EQ(FirstRecord("D:\\Apps\\ZELMORIC\\Quorvex_Plus\\scg.zmc", "Societe").at("CapitalS"),
            "-1250000");

  // Again: the earlier installation stops the run unless --overwrite.
  EXPECT_EQ(Unattended(kValues), 1);
  EXPECT_NE(err_.str().find("--overwrite"), std::string::npos) << err_.str();
  EXPECT_EQ(Unattended(kValues, {"--overwrite", "--open-browser"}), 0) << err_.str();
  ASSERT_EQ(browser_.Opened.size(), 2u);
  EXPECT_EQ(browser_.Opened[0], "http://www.software-zelmoric.example");
}

TEST_F(UnattendedTest, RefusesUnusableValuesAndStopsWithTheBoxText) {
  struct TCase {
    const char* values;
    const char* message;
  };
  const TCase cases[] = {
      {R"({"Societe": "S", "Path": "D:\\Apps"})",
       "missing values: Activite, Adresse, Tel, Licence"},
      {R"({"Societe": "S", "Activite": "A", "Adresse": "D", "Tel": "71 234 5", "Licence": "L",
          "Path": "D:\\Apps"})",
       "Tel: at least 9 characters"},
      {R"({"Societe": "S", "Activite": "A", "Adresse": "D", "Tel": "123456789", "Licence": "L",
          "Path": "D:\\Apps", "Sociéte": "typo"})",
       "unknown key"},
      {R"({"Societe": "S", "Activite": "A", "Adresse": "D", "Tel": "123456789", "Licence": "L",
          "Path": "D:\\Apps", "RC": "123456789012345678901"})",
       "RC: at most 20 characters"},
      {R"({"Societe": "S\u4e2d", "Activite": "A", "Adresse": "D", "Tel": "123456789",
          "Licence": "L", "Path": "D:\\Apps"})",
       "cannot be stored"},
      {R"({"Societe": "S", "Activite": "A", "Adresse": "D", "Tel": "123456789", "Licence": "L",
          "Path": "D:\\Apps", "CapitalS": "12 000"})",
       "is not a number"},
      {R"(["not", "an", "object"])", "one JSON object"},
      {R"({"Societe": )", "not valid JSON"},
      {R"({"Societe": "S", "Activite": "A", "Adresse": "D", "Tel": "123456789", "Licence": "L",
          "Path": "D:\\Nowhere"})",
       "le chemin d'installation choisis n'existe pas"},
  };
  const auto before = Snapshot(base_ / "D");
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.values);
    EXPECT_EQ(Unattended(c.values), 1);
    EXPECT_NE(err_.str().find(c.message), std::string::npos) << err_.str();
    EXPECT_TRUE(out_.str().empty());
  }
  EXPECT_EQ(Snapshot(base_ / "D"), before);

  fs::remove(Work() / app::kPackageFileName);
  EXPECT_EQ(Unattended(kValues), 1);
  EXPECT_NE(err_.str().find("le package fichiers d'installation n'existe pas"), std::string::npos)
      << err_.str();
  EXPECT_EQ(Snapshot(base_ / "D"), before);
}

TEST_F(UnattendedTest, AFailureAfterTheCommitPointExitsWithTwoAndTheMessage) {
  // A damaged entry whose headers are sound passes every check before the commit point; its
  // failure box is answered Abort and said, and nothing is reported as installed.
  DamageEntryData("Build 1.TXT", 100);
  EXPECT_EQ(Unattended(kValues), 2);
  EXPECT_NE(err_.str().find("File processing error, possibly disk is full: abort"),
            std::string::npos)
      << err_.str();
  EXPECT_TRUE(out_.str().empty());
}

TEST_F(UnattendedTest, TheProgramInstallsWithoutADisplay) {
  WriteFile(base_ / "values.json", kValues);
  const std::string program = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " +
                              std::string(QV_BINARY_DIR) + "/app/quorvex_setup ";
  const std::string output =
      Shell(program + "--unattended " + Quoted(base_ / "values.json") + " 2>/dev/null");
  EXPECT_TRUE(output.starts_with("http://www.software-zelmoric.example\n")) << output;
  EXPECT_TRUE(fs::is_regular_file(DriveD() / "Apps/ZELMORIC/Quorvex_Plus/Quorvex.exe"));

  // The command line, none of which needs a display: help and version on standard output,
  // anything unknown refused with the usage.
  struct TCase {
    const char* arguments;
    int status;
    const char* out;  // a part of standard output
    const char* err;  // a part of standard error
  };
  const TCase cases[] = {
      {"--help", 0, "usage: quorvex_setup", ""},
      {"-h", 0, "--uninstall [PATH] [--purge]", ""},
      {"--version", 0, "Installer 3.6", ""},
      {"--bogus", 1, "", "usage: quorvex_setup"},
      {"--unattended missing.json", 1, "",
       "cannot read \"missing.json\": No such file or directory"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.arguments);
    const std::string command = program + c.arguments + " 2>" + Quoted(base_ / "err.txt");
    FILE* const pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
      out.append(buffer, n);
    }
    const int status = ::pclose(pipe);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.status);
    EXPECT_NE(out.find(c.out), std::string::npos) << out;
    const std::string err = ReadFile(base_ / "err.txt");
    EXPECT_NE(err.find(c.err), std::string::npos) << err;
  }
}

// The dry run, the log and the uninstallation together. The dry run changes nothing and
// plans what the installation then does, as its log shows; uninstalling takes away all but
// the user's data; a file changed since its installation stays; --purge takes the rest.
TEST_F(UnattendedTest, DryRunLogAndUninstall) {
  const auto uninstall = [this](std::vector<std::string> args) {
    args.insert(args.begin(), "--uninstall");
    out_.str("");
    err_.str("");
    return app::ExitCode(app::RunUninstall(args, out_, err_));
  };
  // The lines of one kind of change, as JSON.
  const auto lines_of = [](const std::string& text, const char* kind) {
    std::vector<nlohmann::json> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
      nlohmann::json parsed = nlohmann::json::parse(line);
      if (parsed.value("change", "") == kind) {
        lines.push_back(std::move(parsed));
      }
    }
    return lines;
  };
  const std::string year = std::to_string(platform::LocalNow().year);
  const fs::path root = DriveD() / "Apps/ZELMORIC/Quorvex_Plus";
  const std::string root_name = "D:\\Apps\\ZELMORIC\\Quorvex_Plus";

  // A dry run into a package whose database lacks a field the recording needs: refused.
  RebuildPackage([](const fs::path& stage) {
    RemakeDatabase(stage, [](nlohmann::json& schema) {
      auto& fields = schema["tables"][1]["fields"];
      for (std::size_t i = 0; i < fields.size(); ++i) {
        if (fields[i]["name"] == "CapitalS") {
          fields.erase(i);
          break;
        }
      }
    });
  });
  WriteFile(base_ / "values.json", kValues);
  const auto untouched = Snapshot(base_);
  EXPECT_EQ(Unattended(kValues, {"--dry-run"}), 1);
  EXPECT_NE(err_.str().find("Field 'CapitalS' not found"), std::string::npos) << err_.str();
  EXPECT_TRUE(out_.str().empty());
  fs::copy_file(QV_PACKAGE_PATH, Work() / app::kPackageFileName,
                fs::copy_options::overwrite_existing);

  // The dry run of the product's package: everything would go through; nothing changes.
  const auto before = Snapshot(base_);
  ASSERT_EQ(Unattended(kValues, {"--dry-run"}), 0) << err_.str();
  EXPECT_EQ(Snapshot(base_), before);
  const std::string plan = out_.str();
  EXPECT_EQ(lines_of(plan, "file").size(), 5u) << plan;
  ASSERT_EQ(lines_of(plan, "rename").size(), 1u) << plan;
  EXPECT_EQ(lines_of(plan, "rename")[0]["to"], root_name + "\\Ex_Data\\DBEx_" + year + ".FDB");
  EXPECT_EQ(lines_of(plan, "shortcut").size(), 6u) << plan;
  EXPECT_EQ(lines_of(plan, "record").size(), 2u) << plan;
  EXPECT_EQ(lines_of(plan, "registry").size(), 4u) << plan;

  // Without the rights to the registry key the installation would still go through, passing
  // its values over in silence: the dry run says so and plans no value.
  const fs::path windows_root = platform::WindowsRoot();
  fs::permissions(windows_root, fs::perms::owner_write, fs::perm_options::remove);
  EXPECT_EQ(Unattended(kValues, {"--dry-run"}), 0) << err_.str();
  fs::permissions(windows_root, fs::perms::owner_write, fs::perm_options::add);
  EXPECT_NE(err_.str().find("cannot be opened for writing"), std::string::npos) << err_.str();
  EXPECT_TRUE(lines_of(out_.str(), "registry").empty()) << out_.str();
  EXPECT_EQ(lines_of(out_.str(), "record").size(), 2u);
  EXPECT_EQ(Snapshot(base_), before);

  // The installation, logged: the planned files, renaming, shortcuts and registry values,
  // after the folders it made, and the two addresses at the end.
  const auto d_before = Snapshot(DriveD());
  const fs::path log = base_ / "install.log";
  ASSERT_EQ(Unattended(kValues, {"--log", log.string(), "--open-browser"}), 0) << err_.str();
  const std::string logged = ReadFile(log);
  for (const char* kind : {"file", "rename", "shortcut", "registry"}) {
    EXPECT_EQ(lines_of(logged, kind), lines_of(plan, kind)) << kind;
  }
  EXPECT_EQ(lines_of(logged, "record").size(), 2u);
  const std::vector<nlohmann::json> folders = lines_of(logged, "folder");
  ASSERT_GE(folders.size(), 4u) << logged;
  EXPECT_EQ(folders[0]["path"], "D:\\Apps\\ZELMORIC");
  EXPECT_EQ(folders[1]["path"], root_name);
  EXPECT_TRUE(logged.starts_with("{\"change\":\"folder\"")) << logged;
  EXPECT_EQ(lines_of(logged, "address").size(), 2u);
  EXPECT_GT(logged.rfind("{\"change\":\"address\""), logged.rfind("{\"change\":\"registry\""));

  // Uninstalled: the tree is as before but for the user's data; no shortcut, no registry
  // value is left. A second run finds nothing installed.
  ASSERT_EQ(uninstall({}), 0) << err_.str();
  auto expected = d_before;
  const auto after = Snapshot(DriveD());
  for (const char* kept :
       {"Apps/ZELMORIC", "Apps/ZELMORIC/Quorvex_Plus", "Apps/ZELMORIC/Quorvex_Plus/scg.zmc",
        "Apps/ZELMORIC/Quorvex_Plus/uninstall.jsonl",
        "Apps/ZELMORIC/Quorvex_Plus/Common", "Apps/ZELMORIC/Quorvex_Plus/Common/WrkData.FDB",
        "Apps/ZELMORIC/Quorvex_Plus/Ex_Data"}) {
    ASSERT_TRUE(after.contains(kept)) << kept;
    expected[kept] = after.at(kept);
  }
  const std::string year_file = "Apps/ZELMORIC/Quorvex_Plus/Ex_Data/DBEx_" + year + ".FDB";
  ASSERT_TRUE(after.contains(year_file));
  expected[year_file] = after.at(year_file);
  EXPECT_EQ(after, expected);
  for (const nlohmann::json& line : lines_of(logged, "shortcut")) {
    const std::string file = platform::Utf8ToAnsi(line["path"].get<std::string>());
    EXPECT_FALSE(fs::exists(platform::ToHostPath(file))) << file;
  }
  EXPECT_FALSE(fs::exists(
      platform::ToHostPath(platform::SpecialFolderPath(platform::TSpecialFolder::CommonPrograms)) +
      "/ZELMORIC"));
  const auto key = platform::TRegistryKey::OpenForReading(platform::TRegistryRoot::LocalMachine,
                                                          app::kRegistryKey);
  ASSERT_TRUE(key.has_value());
  for (const char* name : {"ZLMC Application", "ZLMC Version", "ZLMC Build", "ZLMC Path"}) {
    EXPECT_EQ(key->ReadString(name), std::nullopt) << name;
  }
  EXPECT_EQ(ReadFile(platform::RegistryFilePath()).find("Software ZELMORIC"), std::string::npos);
  EXPECT_EQ(uninstall({}), 1);
  EXPECT_NE(err_.str().find("no installation is registered"), std::string::npos) << err_.str();
  // The record stays with the data it kept, so that --purge can still take it.
  EXPECT_EQ(uninstall({root_name}), 0);
  EXPECT_NE(out_.str().find("--purge removes it"), std::string::npos) << out_.str();

  // Installed again over the data; a data file and the release note changed since stay.
  ASSERT_EQ(Unattended(kValues, {"--overwrite"}), 0) << err_.str();
  const fs::path note = root / "What is new - Quorvex Plus 5.4 Build 1.TXT";
  WriteFile(root / "Common/WrkData.FDB", "the user's work");
  WriteFile(note, "edited by the user");
  ASSERT_EQ(uninstall({root_name}), 0) << err_.str();
  EXPECT_EQ(ReadFile(root / "Common/WrkData.FDB"), "the user's work");
  EXPECT_EQ(ReadFile(note), "edited by the user");
  EXPECT_FALSE(fs::exists(root / "Quorvex.exe"));
  EXPECT_NE(out_.str().find("changed since it was installed"), std::string::npos) << out_.str();

  // --purge takes the data and the folder too.
  ASSERT_EQ(Unattended(kValues, {"--overwrite"}), 0) << err_.str();
  ASSERT_EQ(uninstall({"--purge"}), 0) << err_.str();
  EXPECT_FALSE(fs::exists(root));
  EXPECT_EQ(uninstall({root_name, "--purge"}), 1);
}

}  // namespace
}  // namespace app_test
