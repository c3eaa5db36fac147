#pragma once
// A Windows root of its own for each installation test: a temporary folder holding the
// prefix (WINEPREFIX points at it, drive D: maps to a folder beside it) and a working folder
// that is the process's current directory, with the product's package in it. Also the tools
// to look at what an installation left: a snapshot of the whole tree, the installed
// database's records, the shortcuts as an independent reader shows them, and packages
// rebuilt with one thing changed.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/core/install.h"
#include "database/access/field.h"
#include "database/access/table.h"

namespace app_test {

namespace fs = std::filesystem;

// What the procedure told its window, in order: "commit" and the progress values.
class TRecordingObserver final : public app::IInstallObserver {
 public:
  void Progress(int percent) override { events.push_back(std::to_string(percent)); }
  void Committed() override { events.push_back("commit"); }
  std::vector<std::string> events;
};

// Every file, folder and link below a folder, with contents and permissions, so that two
// snapshots differ when anything changed.
inline std::map<std::string, std::string> Snapshot(const fs::path& top) {
  std::map<std::string, std::string> entries;
  for (auto it = fs::recursive_directory_iterator(top); it != fs::recursive_directory_iterator();
       ++it) {
    const fs::path& path = it->path();
    const auto status = fs::symlink_status(path);
    std::string description = std::to_string(static_cast<int>(status.type())) + ":" +
                              std::to_string(static_cast<int>(status.permissions()));
    if (fs::is_regular_file(status)) {
      std::ifstream in(path, std::ios::binary);
      const std::string content(std::istreambuf_iterator<char>(in), {});
      description += ":" + std::to_string(content.size()) + ":" +
                     std::to_string(std::hash<std::string>{}(content));
    } else if (fs::is_symlink(status)) {
      description += ":" + fs::read_symlink(path).string();
      it.disable_recursion_pending();
    }
    entries[fs::relative(path, top).string()] = description;
  }
  return entries;
}

inline std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteFile(const fs::path& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

// Runs a shell command built by the test from its own fixed paths; fails the test when it
// does not succeed. Returns its standard output.
inline std::string Shell(const std::string& command) {
  std::string output;
  FILE* const pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) {
    ADD_FAILURE() << "cannot run " << command;
    return output;
  }
  char buffer[4096];
  std::size_t count = 0;
  while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
    output.append(buffer, count);
  }
  const int status = ::pclose(pipe);
  EXPECT_EQ(status, 0) << command << "\n" << output;
  return output;
}

inline std::string Quoted(const fs::path& path) {
  return "'" + path.string() + "'";
}

// The first record of a table of the installed database, each non-BLOB field as text.
inline std::map<std::string, std::string> FirstRecord(const std::string& database,
                                                      const char* table_name) {
  database::access::TTable table(nullptr);
  table.SetDatabaseName(database);
  table.SetTableName(table_name);
  table.BeforeOpen = [&table](database::access::TDBRecordDataSet&) {
    table.SetPassword(app::kDatabasePassword);
  };
  table.Open();
  std::map<std::string, std::string> record;
  for (std::size_t i = 0; i < table.FieldCount(); ++i) {
    if (!table.Fields(i).IsBlob()) {
      record[table.Fields(i).FieldName()] = table.Fields(i).AsString();
    }
  }
  const int count = table.RecordCount();
  table.Close();
  record["#records"] = std::to_string(count);
  return record;
}

// What an independent reader of shell links says of one: its "Local path" and "Working
// directory" lines (UTF-8).
struct TLinkInfo {
  std::string local_path;
  std::string working_directory;
};

inline TLinkInfo ReadLink(const fs::path& link) {
  const std::string text = Shell("lnkinfo " + Quoted(link) + " 2>&1");
  TLinkInfo info;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t colon = line.find(": ");
    if (colon == std::string::npos) {
      continue;
    }
    std::string key = line.substr(0, colon);
    key.erase(key.find_last_not_of(" \t") + 1);
    key.erase(0, key.find_first_not_of(" \t"));
    const std::string value = line.substr(colon + 2);
    if (key == "Local path") {
      info.local_path = value;
    } else if (key == "Working directory") {
      info.working_directory = value;
    }
  }
  return info;
}

// The helpers are public so that the tables of cases can arrange their fixtures.
class InstallFixture : public ::testing::Test {
 public:
  void SetUp() override {
    base_ = fs::temp_directory_path() /
            ("qv_install_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(base_);
    fs::create_directories(base_ / "prefix" / "dosdevices");
    fs::create_directories(base_ / "D" / "Apps");
    fs::create_directories(base_ / "work");
    fs::create_directory_symlink(base_ / "D", base_ / "prefix" / "dosdevices" / "d:");
    fs::copy_file(QV_PACKAGE_PATH, Work() / app::kPackageFileName);
    const char* prefix = std::getenv("WINEPREFIX");
    had_prefix_ = prefix != nullptr;
    saved_prefix_ = had_prefix_ ? prefix : "";
    ::setenv("WINEPREFIX", (base_ / "prefix").c_str(), 1);
    saved_cwd_ = fs::current_path();
    fs::current_path(Work());
  }

  void TearDown() override {
    fs::current_path(saved_cwd_);
    if (had_prefix_) {
      ::setenv("WINEPREFIX", saved_prefix_.c_str(), 1);
    } else {
      ::unsetenv("WINEPREFIX");
    }
    fs::remove_all(base_);
  }

  fs::path Work() const { return base_ / "work"; }
  fs::path DriveD() const { return base_ / "D"; }
  fs::path Prefix() const { return base_ / "prefix"; }

  // Replaces the package in the working folder by one rebuilt from the product's: its
  // content unpacked into a stage, `change` applied there, packed again under `password`.
  template <class TChange>
  void RebuildPackage(TChange change, const std::string& password = app::kPackagePassword) {
    const fs::path stage = base_ / "stage";
    fs::remove_all(stage);
    fs::create_directories(stage);
    Shell("cd " + Quoted(stage) + " && unzip -q -P " + app::kPackagePassword + " " +
          Quoted(QV_PACKAGE_PATH));
    change(stage);
    const fs::path package = Work() / app::kPackageFileName;
    fs::remove(package);
    Shell("cd " + Quoted(stage) + " && zip -q -X -r -P '" + password + "' " + Quoted(package) +
          " .");
    fs::remove_all(stage);
  }

  // Flips 32 bytes of the data of the entry `name` in the package of the working folder,
  // `into_data` bytes past its encryption header: its headers stay sound, so only unpacking
  // it finds the damage.
  void DamageEntryData(const std::string& name, std::size_t into_data) {
    const fs::path package = Work() / app::kPackageFileName;
    std::string bytes = ReadFile(package);
    const std::size_t data = bytes.find(name) + name.size() + 12 + into_data;
    for (std::size_t i = data; i < data + 32; ++i) {
      bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
    }
    WriteFile(package, bytes);
  }

  // Makes a new scg.zmc in `stage` with dbtool from the product's schema changed by
  // `edit_schema`, enciphered under `password`; its tables are left empty.
  template <class TEdit>
  static void RemakeDatabase(const fs::path& stage, TEdit edit_schema,
                             const std::string& password = app::kDatabasePassword) {
    std::ifstream in(std::string(QV_SOURCE_DIR) + "/resources/package/scg_schema.json");
    nlohmann::json schema = nlohmann::json::parse(in);
    edit_schema(schema);
    const fs::path schema_file = stage.parent_path() / "schema.json";
    WriteFile(schema_file, schema.dump());
    fs::remove(stage / "scg.zmc");
    Shell(std::string(QV_BINARY_DIR) + "/tools/dbtool create " + Quoted(stage / "scg.zmc") +
          " --schema " + Quoted(schema_file) + " --password '" + password +
          "' --encrypt Blowfish --compress");
  }

  fs::path base_;

 private:
  fs::path saved_cwd_;
  std::string saved_prefix_;
  bool had_prefix_ = false;
};

}  // namespace app_test
