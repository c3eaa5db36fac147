// An installation that cannot half-happen: whatever would stop it is found before it changes
// anything (a damaged package, a path that is no drive path, a folder in the way, a full or
// read-only disk, a value longer than its field), the dry run and the installation give the
// same verdict, a run killed at any of its writes leaves nothing the uninstallation cannot
// take away, and the user's data is copied aside before an installation replaces it.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <sstream>

#include "app/core/install.h"
#include "app/core/unattended.h"
#include "app/core/uninstall.h"
#include "app/core/uninstall_record.h"
#include "tests/app/fakes.h"
#include "tests/app/core/install_fixture.h"
#include "platform/code_page.h"
#include "platform/registry.h"
#include "platform/url_opener.h"
#include "platform/windows_path.h"

namespace app_test {
namespace {

constexpr char kValues[] =
    R"({"Societe": "Société Générale du Sud", "Activite": "Commerce de gros",
        "Adresse": "12, rue des Oliviers", "Tel": "71 234 567", "Licence": "Hédi Ben Salah",
        "Path": "D:\\Apps"})";

// The values with one key's value replaced (a JSON string literal, quotes included).
std::string ValuesWith(const std::string& key, const std::string& json_string) {
  nlohmann::json values = nlohmann::json::parse(kValues);
  values[key] = nlohmann::json::parse(json_string);
  return values.dump();
}

class InstallSafetyTest : public InstallFixture {
 protected:
  void SetUp() override {
    InstallFixture::SetUp();
    // A prefix has its special folders before anything is installed into it.
    for (const auto folder : {platform::TSpecialFolder::Desktop, platform::TSpecialFolder::Programs,
                              platform::TSpecialFolder::CommonPrograms}) {
      fs::create_directories(platform::ToHostPath(platform::SpecialFolderPath(folder)));
    }
  }

  int Unattended(const std::string& values_json, std::vector<std::string> options = {}) {
    const fs::path values_file = Work() / "values.json";
    WriteFile(values_file, values_json);
    std::vector<std::string> args = {"--unattended", values_file.string()};
    args.insert(args.end(), options.begin(), options.end());
    out_.str("");
    err_.str("");
    return app::ExitCode(app::RunUnattended(args, out_, err_, false, browser_));
  }

  int Uninstall(std::vector<std::string> args) {
    args.insert(args.begin(), "--uninstall");
    out_.str("");
    err_.str("");
    return app::ExitCode(app::RunUninstall(args, out_, err_));
  }

  // Everything but the working folder, where the values and the package lie.
  std::map<std::string, std::string> Machine() const {
    auto entries = Snapshot(base_);
    std::erase_if(entries, [](const auto& entry) { return entry.first.starts_with("work"); });
    return entries;
  }

  std::ostringstream out_;
  std::ostringstream err_;
  platform::TUrlRecorder browser_;
};

// A damaged package is found before the commit point, by the dry run and by the
// installation alike, and named; nothing changes.
TEST_F(InstallSafetyTest, BrokenPackagesStopDryRunAndInstallationAlike) {
  const std::string package = ReadFile(QV_PACKAGE_PATH);
  const std::size_t directory = package.rfind(std::string("PK\x01\x02", 4), package.size() - 1);
  const std::size_t first_directory = package.find(std::string("PK\x01\x02", 4));
  const std::size_t second_local = package.find(std::string("PK\x03\x04", 4), 4);
  ASSERT_NE(first_directory, std::string::npos);
  ASSERT_NE(second_local, std::string::npos);
  struct TCase {
    const char* name;
    std::function<void()> damage;
    const char* message;
  };
  const auto write = [this](const std::string& bytes) {
    WriteFile(Work() / app::kPackageFileName, bytes);
  };
  const TCase cases[] = {
      {"cut at the directory", [&] { write(package.substr(0, directory + 10)); },
       "endommagé"},
      {"cut inside an entry", [&] { write(package.substr(0, first_directory - 300)); },
       "endommagé"},
      {"cut in a local header", [&] { write(package.substr(0, 20)); }, "endommagé"},
      {"empty", [&] { write(""); }, "endommagé"},
      {"local header damaged",
       [&] {
         std::string bytes = package;
         bytes[second_local] = 'X';
         write(bytes);
       },
       "son en-tête est abîmé"},
      {"an entry missing",
       [&] {
         RebuildPackage([](const fs::path& stage) {
           fs::remove(stage / "What is new - Quorvex Plus 5.4 Build 1.TXT");
         });
       },
       "What is new - Quorvex Plus 5.4 Build 1.TXT » y manque"},
      {"another password",
       [&] { RebuildPackage([](const fs::path&) {}, "not the password"); },
       "le mot de passe du package ne l'ouvre pas"},
  };
  const auto before = Machine();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    c.damage();
    for (const bool dry_run : {true, false}) {
      SCOPED_TRACE(dry_run ? "dry run" : "installation");
      EXPECT_EQ(Unattended(kValues, dry_run ? std::vector<std::string>{"--dry-run"}
                                            : std::vector<std::string>{}),
                1);
      EXPECT_NE(err_.str().find(c.message), std::string::npos) << err_.str();
      EXPECT_NE(err_.str().find(app::kPackageFileName), std::string::npos) << err_.str();
      EXPECT_TRUE(out_.str().empty()) << out_.str();
      EXPECT_EQ(Machine(), before);
    }
  }
}

TEST(NormalInstallPath, TakesOnlyDrivePathsInTheFormWindowsResolves) {
  struct TCase {
    const char* typed;
    const char* normal;  // nullptr: refused
  };
  const TCase cases[] = {
      {"D:\\Apps", "D:\\Apps"},
      {"D:\\Apps\\", "D:\\Apps"},
      {"D:\\\\Apps\\\\\\Data\\", "D:\\Apps\\Data"},
      {"d:/Apps/./Data/..", "D:\\Apps"},
      {"D:\\Apps\\..\\..\\..\\..", "D:\\"},
      {"D:\\", "D:\\"},
      {"D:\\Apps. \\", "D:\\Apps"},
      {"D:", nullptr},
      {"D:Apps", nullptr},
      {".", nullptr},
      {"Apps\\Data", nullptr},
      {"/home/user/Apps", nullptr},
      {"\\\\server\\share", nullptr},
      {"", nullptr},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.typed);
    const std::optional<std::string> normal = app::NormalInstallPath(c.typed);
    if (c.normal == nullptr) {
      EXPECT_EQ(normal, std::nullopt);
    } else {
      EXPECT_EQ(normal, std::optional<std::string>(c.normal));
    }
  }
}

// Whatever form the operator types, files, shortcuts, database and registry get one path,
// spelled as the disk spells it.
TEST_F(InstallSafetyTest, OnePathFormEverywhere) {
  struct TCase {
    const char* typed;
    const char* recorded;
  };
  const TCase cases[] = {
      {"d:\\apps\\.\\", "D:\\Apps\\ZELMORIC\\Quorvex_Plus"},
      {"D:\\", "D:\\ZELMORIC\\Quorvex_Plus"},
      {"D:\\Apps\\..\\..\\..\\..", "D:\\ZELMORIC\\Quorvex_Plus"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.typed);
    ASSERT_EQ(Unattended(ValuesWith("Path", nlohmann::json(c.typed).dump()), {"--overwrite"}), 0)
        << err_.str();
    const std::string database = std::string(c.recorded) + "\\scg.zmc";
    EXPECT_EQ(FirstRecord(database, "Config").at("App_Path"), c.recorded);
    const auto key = platform::TRegistryKey::OpenForReading(platform::TRegistryRoot::LocalMachine,
                                                            app::kRegistryKey);
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(key->ReadString("ZLMC Path"), std::optional<std::string>(c.recorded));
    const fs::path desktop =
        platform::ToHostPath(platform::SpecialFolderPath(platform::TSpecialFolder::Desktop));
    EXPECT_EQ(ReadLink(desktop / "Quorvex Plus 5.4 - Gestion Commerciale.lnk").local_path,
              std::string(c.recorded) + "\\Quorvex.EXE");
    const std::string record = ReadFile(platform::ToHostPath(c.recorded) + "/uninstall.jsonl");
    EXPECT_EQ(record.find("\\\\\\\\"), std::string::npos) << record;  // no doubled separator
  }
  const auto before = Machine();
  for (const char* refused : {".", "/tmp", "D:"}) {
    SCOPED_TRACE(refused);
    EXPECT_EQ(Unattended(ValuesWith("Path", nlohmann::json(refused).dump())), 1);
    EXPECT_NE(err_.str().find("n'est pas un chemin absolu"), std::string::npos) << err_.str();
  }
  EXPECT_EQ(Machine(), before);
}

// A value longer than its field is refused with the field named, by the dry run and the
// installation, before anything is written.
TEST_F(InstallSafetyTest, OverLongValuesAreRefusedWithTheirField) {
  struct TCase {
    const char* key;
    std::string value;
    const char* message;
  };
  const std::string long_path = "D:\\Apps\\" + std::string(240, 'x');
  fs::create_directories(DriveD() / "Apps" / std::string(240, 'x'));
  const TCase cases[] = {
      {"Societe", std::string(41, 'S'), "Societe: at most 40 characters"},
      {"URL", std::string(41, 'u'), "URL: at most 40 characters"},
      {"CBank", std::string(51, '1'), "CBank: at most 50 characters"},
      {"Path", long_path, "Path: Le champ « App_Path » de la table Config"},
  };
  const auto before = Machine();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.key);
    for (const bool dry_run : {true, false}) {
      EXPECT_EQ(Unattended(ValuesWith(c.key, nlohmann::json(c.value).dump()),
                           dry_run ? std::vector<std::string>{"--dry-run"}
                                   : std::vector<std::string>{}),
                1);
      EXPECT_NE(err_.str().find(c.message), std::string::npos) << err_.str();
      EXPECT_EQ(Machine(), before);
    }
  }
}

// Folders in the way, a read-only disk and a full one: found by the preflight, so that the
// installation changes nothing instead of stopping half-way. The disks are small mounts,
// which need the rights to mount.
TEST_F(InstallSafetyTest, FoldersAndDisksThatCannotTakeTheInstallationChangeNothing) {
  const auto before = Machine();
  for (const char* in_the_way : {"Apps/ZELMORIC", "Apps/ZELMORIC/Quorvex_Plus",
                                 "Apps/ZELMORIC/Quorvex_Plus/Common"}) {
    SCOPED_TRACE(in_the_way);
    fs::create_directories((DriveD() / in_the_way).parent_path());
    WriteFile(DriveD() / in_the_way, "a file in the way");
    const auto with_file = Machine();
    for (const bool dry_run : {true, false}) {
      EXPECT_EQ(Unattended(kValues, dry_run ? std::vector<std::string>{"--dry-run"}
                                            : std::vector<std::string>{}),
                1);
      EXPECT_NE(err_.str().find("est un fichier, pas un dossier"), std::string::npos)
          << err_.str();
      EXPECT_EQ(Machine(), with_file);
    }
    fs::remove_all(DriveD() / "Apps" / "ZELMORIC");
  }
  EXPECT_EQ(Machine(), before);

  const fs::path disk = DriveD() / "Small";
  fs::create_directories(disk);
  struct TDisk {
    unsigned long flags;
    const char* options;
    const char* message;
  };
  for (const TDisk& d : {TDisk{0, "size=20k", "Espace disque insuffisant"},
                         TDisk{MS_RDONLY, "size=1m", "Read-only file system"}}) {
    SCOPED_TRACE(d.options);
    if (::mount("tmpfs", disk.c_str(), "tmpfs", d.flags, d.options) != 0) {
      GTEST_SKIP() << "cannot mount a small disk here: " << std::strerror(errno);
    }
    const auto mounted = Machine();
    for (const bool dry_run : {true, false}) {
      EXPECT_EQ(Unattended(ValuesWith("Path", R"("D:\\Small")"),
                           dry_run ? std::vector<std::string>{"--dry-run"}
                                   : std::vector<std::string>{}),
                1);
      EXPECT_NE(err_.str().find(d.message), std::string::npos) << err_.str();
      EXPECT_EQ(Machine(), mounted);
    }
    ::umount(disk.c_str());
  }
}

// The installation killed after each of its writes, then uninstalled: nothing it made is
// left, whatever point it reached.
TEST_F(InstallSafetyTest, AKillAtAnyWriteLeavesNothingTheUninstallationMisses) {
  {
    // The machine's registry exists before any installation, as Windows' does.
    auto hive = platform::TRegistryKey::OpenOrCreate(platform::TRegistryRoot::LocalMachine,
                                                     "SOFTWARE\\Probe");
    ASSERT_TRUE(hive.has_value());
    hive->WriteString("x", "y");
    hive->DeleteValue("x");
    hive->DeleteIfEmpty();
  }
  const auto before = Machine();
  const std::string root_name = "D:\\Apps\\ZELMORIC\\Quorvex_Plus";
  for (int stop_at = 1;; ++stop_at) {
    SCOPED_TRACE("killed at write " + std::to_string(stop_at));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      int writes = 0;
      app::TEST_RecordLineHook = [&writes, stop_at](bool) {
        if (++writes == stop_at) {
          ::_exit(9);  // as a kill: no destructor, no buffer pushed out
        }
      };
      std::ostringstream out, err;
      platform::TUrlRecorder browser;
      WriteFile(Work() / "values.json", kValues);
      ::_exit(app::ExitCode(app::RunUnattended(
          {"--unattended", (Work() / "values.json").string()}, out, err, false, browser)));
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    const bool completed = WEXITSTATUS(status) == 0;
    if (fs::exists(DriveD() / "Apps/ZELMORIC/Quorvex_Plus")) {
      EXPECT_EQ(Uninstall({root_name, "--purge"}), 0) << err_.str();
    }
    EXPECT_EQ(Machine(), before) << out_.str();
    if (completed) {
      break;  // the installation ran to its end: every write was tried
    }
    fs::remove_all(DriveD() / "Apps" / "ZELMORIC");
    ASSERT_LT(stop_at, 200);
  }
}

// What a write stopped half-way leaves beside a file ("<name>.<process>.<n>.tmp") goes with
// the file, named as the file is; a look-alike that is no such copy stays.
TEST_F(InstallSafetyTest, HalfWrittenCopiesGoWithTheirFiles) {
  ASSERT_EQ(Unattended(kValues), 0) << err_.str();
  const fs::path root = DriveD() / "Apps/ZELMORIC/Quorvex_Plus";
  const fs::path desktop =
      platform::ToHostPath(platform::SpecialFolderPath(platform::TSpecialFolder::Desktop));
  const fs::path beside_link = desktop / "Quorvex Plus 5.4 - Gestion Commerciale.lnk.4242.7.tmp";
  const fs::path beside_program = root / "Quorvex.exe.17.0.tmp";
  const fs::path look_alike = root / "Quorvex.exe.x.0.tmp";
  for (const fs::path& file : {beside_link, beside_program, look_alike}) {
    WriteFile(file, "half");
  }
  ASSERT_EQ(Uninstall({}), 0) << err_.str();
  EXPECT_FALSE(fs::exists(beside_link));
  EXPECT_FALSE(fs::exists(beside_program));
  EXPECT_TRUE(fs::exists(look_alike));
  EXPECT_NE(out_.str().find("removed D:\\Apps\\ZELMORIC\\Quorvex_Plus\\Quorvex.exe.17.0.tmp\n"),
            std::string::npos)
      << out_.str();
}

// --overwrite copies the user's data into BackUp\<date-time>\ before the package replaces
// it; the uninstallation keeps the copy, and a plain uninstallation leaves what --purge then
// takes away.
TEST_F(InstallSafetyTest, OverwriteKeepsACopyOfTheUsersData) {
  ASSERT_EQ(Unattended(kValues), 0) << err_.str();
  const fs::path root = DriveD() / "Apps/ZELMORIC/Quorvex_Plus";
  EXPECT_TRUE(fs::is_directory(root / "Files_Export"));
  EXPECT_TRUE(fs::is_directory(root / "BackUp"));
  WriteFile(root / "Common/WrkData.FDB", "the user's work");
  const std::string database = ReadFile(root / "scg.zmc");
  const fs::path log = base_ / "install.log";
  ASSERT_EQ(Unattended(kValues, {"--overwrite", "--log", log.string()}), 0) << err_.str();
  std::vector<fs::path> stamps;
  for (const auto& entry : fs::directory_iterator(root / "BackUp")) {
    stamps.push_back(entry.path());
  }
  ASSERT_EQ(stamps.size(), 1u);
  const fs::path stamp = stamps[0];
  EXPECT_EQ(ReadFile(stamp / "Common/WrkData.FDB"), "the user's work");
  EXPECT_EQ(ReadFile(stamp / "scg.zmc"), database);
  EXPECT_NE(ReadFile(log).find("{\"change\":\"backup\""), std::string::npos);

  ASSERT_EQ(Uninstall({}), 0) << err_.str();
  EXPECT_EQ(ReadFile(stamp / "Common/WrkData.FDB"), "the user's work");
  ASSERT_EQ(Uninstall({"D:\\Apps\\ZELMORIC\\Quorvex_Plus", "--purge"}), 0) << err_.str();
  EXPECT_FALSE(fs::exists(root));
  EXPECT_FALSE(fs::exists(DriveD() / "Apps/ZELMORIC"));
}

// A record whose last line a stopped run cut short still uninstalls, with a note; damage
// anywhere else still refuses.
TEST_F(InstallSafetyTest, ACutLastLineOfTheRecordIsPassedOver) {
  ASSERT_EQ(Unattended(kValues), 0) << err_.str();
  const fs::path record = DriveD() / "Apps/ZELMORIC/Quorvex_Plus/uninstall.jsonl";
  const std::string whole = ReadFile(record);
  WriteFile(record, "{\"change\":\"folder\",\"pa\n" + whole);
  EXPECT_EQ(Uninstall({}), 1);
  EXPECT_NE(err_.str().find("damaged at line 1"), std::string::npos) << err_.str();
  WriteFile(record, whole + "{\"change\":\"file\",\"path\":\"D:\\\\Ap");
  EXPECT_EQ(Uninstall({}), 0) << err_.str();
  EXPECT_NE(err_.str().find("cut short"), std::string::npos) << err_.str();
  EXPECT_FALSE(fs::exists(DriveD() / "Apps/ZELMORIC/Quorvex_Plus/Quorvex.exe"));
}

// The smaller promises of the unattended mode: what its log and its messages say.
TEST_F(InstallSafetyTest, TheLogAndTheMessagesSayWhatHappened) {
  const fs::path log = base_ / "install.log";
  // Values refused: the log says why.
  EXPECT_EQ(Unattended(ValuesWith("Societe", R"("  ")"), {"--log", log.string()}), 1);
  EXPECT_NE(err_.str().find("Societe: only blanks"), std::string::npos) << err_.str();
  EXPECT_NE(ReadFile(log).find("{\"error\":"), std::string::npos) << ReadFile(log);
  // A stop before the commit point: the log says why.
  EXPECT_EQ(Unattended(ValuesWith("Path", R"("D:\\Nowhere")"), {"--log", log.string()}), 1);
  EXPECT_NE(ReadFile(log).find("n'existe pas"), std::string::npos) << ReadFile(log);
  // A NUL is shown, not taken for the end of the message; a key given twice is refused.
  EXPECT_EQ(Unattended(ValuesWith("Societe", R"("S\u0000T")")), 1);
  EXPECT_NE(err_.str().find("S\\u0000T"), std::string::npos) << err_.str();
  EXPECT_EQ(Unattended(R"({"Societe": "A", "Societe": "B"})"), 1);
  EXPECT_NE(err_.str().find("\"Societe\" is given twice"), std::string::npos) << err_.str();
  // The missing package names the file and the folder searched.
  fs::remove(Work() / app::kPackageFileName);
  EXPECT_EQ(Unattended(kValues), 1);
  EXPECT_NE(err_.str().find("Fichier introuvable : "), std::string::npos) << err_.str();
  EXPECT_NE(err_.str().find(app::kPackageFileName), std::string::npos) << err_.str();
  fs::copy_file(QV_PACKAGE_PATH, Work() / app::kPackageFileName);
  // "#" reaches the registration page encoded; everything else raw.
  ASSERT_EQ(Unattended(ValuesWith("Adresse", R"("12 rue #4 & co")"), {"--log", log.string()}),
            0)
      << err_.str();
  EXPECT_NE(out_.str().find("_12 rue %234 & co_"), std::string::npos) << out_.str();
  EXPECT_NE(ReadFile(log).find("{\"change\":\"uninstall_record\""), std::string::npos);
}

}  // namespace
}  // namespace app_test
