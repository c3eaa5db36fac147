#include "app/core/dry_run.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "app/core/install_error.h"
#include "app/core/install_layout.h"
#include "app/core/install_record.h"
#include "app/core/preflight.h"
#include "archive/arc_stream.h"
#include "archive/entry_path.h"
#include "archive/zip_archiver.h"
#include "database/storage/db_stream.h"
#include "platform/file_system.h"
#include "platform/registry.h"

namespace app {
namespace {

constexpr std::uint32_t kDosReadOnly = 0x01;  // the MS-DOS attribute in an entry's low byte

bool SameName(const std::string& a, const std::string& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

// Opens the package read-only with its password and tests every entry, answering every
// prompt itself: a wrong password or a damaged entry is a reason the installation would
// stop. Leaves the archive open.
void TestPackage(archive::TZipArchiver& package) {
  package.SetFileName(platform::CurrentDirectory() + "\\" + kPackageFileName);
  package.SetPassword(kPackagePassword);
  package.OpenArchive(archive::kOpenModeReadOnly);
  std::vector<std::string> failures;
  package.OnPassword = [&failures](archive::TArcBaseArchiver&, const std::string& file_name,
                                   std::string&, bool& skip_file) {
    skip_file = true;
    failures.push_back(file_name + ": the package's password does not open it");
  };
  package.OnProcessFileFailure =
      [&failures](archive::TArcBaseArchiver&, const std::string& file_name,
                  archive::TArcProcessOperation, int, int, const std::string& error_message,
                  archive::TArcAction& action) {
        action = archive::TArcAction::fxaIgnore;
        failures.push_back(file_name + ": " + error_message);
      };
  package.TestFiles("*.*", archive::kDefaultSearchAttr);
  package.OnPassword = nullptr;
  package.OnProcessFileFailure = nullptr;
  for (std::size_t i = 0; i < package.EntryCount(); ++i) {
    std::string name = package.Entry(i).Name;
    std::replace(name.begin(), name.end(), '/', '\\');
    if (!archive::StaysInsideDestination(name)) {
      failures.push_back(name + ": it would be written outside the installation folder");
    }
  }
  if (!failures.empty()) {
    std::string reason = "the package would not be unpacked whole:";
    for (const std::string& failure : failures) {
      reason += " " + failure + ";";
    }
    reason.pop_back();
    throw EInstallError(reason);
  }
}

// Writes the records into a copy of the package's database in memory and reads them back as
// the finish page does; the copy goes with the frame.
void PlanRecords(archive::TZipArchiver& package, const TInstallValues& values,
                 const platform::TLocalDateTime& now, IInstallJournal& plan) {
  std::size_t index = package.EntryCount();
  for (std::size_t i = 0; i < package.EntryCount(); ++i) {
    if (SameName(package.Entry(i).Name, kDatabaseEntry)) {
      index = i;
    }
  }
  if (index == package.EntryCount()) {
    throw EInstallError(std::string("the package holds no ") + kDatabaseEntry);
  }
  if ((package.Entry(index).CentralHeader.external_attributes & kDosReadOnly) != 0) {
    // Unpacked read-only, the database refuses the recording.
    throw EInstallError(std::string(kDatabaseEntry) +
                        ": Cannot modify a read-only dataset (the package stores it read-only)");
  }
  archive::TArcMemoryOutput bytes;
  package.ExtractEntryToStream(index, bytes);
  database::storage::TDBMemoryStream copy(bytes.Bytes());
  const database::storage::TMemoryStreamRegistration registration(copy);
  TInstallTables tables;
  WriteInstallRecord(tables, registration.Name(), database::storage::mtMemory, values, now, plan,
                     [](int) {});
  TInstallTables readers;
  ReadInstallRecordFrom(readers, registration.Name(), database::storage::mtMemory);
}

}  // namespace

std::vector<std::string> PlanInstallation(const TInstallValues& values, bool backup,
                                          const platform::TLocalDateTime& now,
                                          IInstallJournal& plan) {
  std::vector<std::string> notes;
  const std::string root = InstallRoot(values.path);
  if (backup) {
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d_%02d-%02d-%02d", now.year, now.month,
                  now.day, now.hour, now.minute, now.second);
    for (const std::string& file : UserDataFiles(root)) {
      plan.FileBackedUp(root + "\\" + file, root + "\\BackUp\\" + stamp + "\\" + file);
    }
  }
  archive::TZipArchiver package;
  TestPackage(package);
  for (std::size_t i = 0; i < package.EntryCount(); ++i) {
    const archive::TDirItem& entry = package.Entry(i);
    if (!entry.IsDirectory()) {
      std::string name = entry.Name;
      std::replace(name.begin(), name.end(), '/', '\\');
      plan.FileWritten(root + "\\" + name, entry.UncompressedSize(), entry.CentralHeader.crc32);
    }
  }
  const std::string template_file = TemplateYearFile(root);
  const std::string year_file = YearFile(root, now.year);
  if (platform::FileExists(year_file)) {
    plan.FileDeleted(template_file);  // this year's file stays as it is
  } else {
    plan.FileRenamed(template_file, year_file);
  }
  for (const TShortcut& shortcut : Shortcuts(root)) {
    plan.ShortcutSaved(shortcut.file, shortcut.target, shortcut.working_directory);
  }
  PlanRecords(package, values, now, plan);
  package.CloseArchive();
  // A key that cannot be opened for writing (no administrator rights) is passed over by the
  // installation without a word, so the plan goes on without its values, and says why.
  if (!platform::TRegistryKey::CanOpen(platform::TRegistryRoot::LocalMachine, kRegistryKey)) {
    notes.push_back(std::string("the registry key ") + kRegistryKeyName +
                    " cannot be opened for writing: the installation would leave its four "
                    "values out");
    return notes;
  }
  for (const auto& [name, value] : RegistryValues(values.path)) {
    plan.RegistryValueWritten(kRegistryKeyName, name, value);
  }
  return notes;
}

}  // namespace app
