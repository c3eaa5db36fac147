/*
 * Checks that an installation can complete before anything on disk changes, raising
 * EPreflightError with the first reason found. Preflight runs the steps in a fixed order:
 * CheckPackage opens and validates the package archive, and CheckRecords writes and rereads the
 * records in an in-memory copy of its database. The folders and files the package would create are
 * then gathered and tested by CheckFolders, and the needed space is totalled and compared with the
 * drive's free space. One TZipArchiver stays open from the package check through the space check,
 * so later steps index its entries by position. A registry key that cannot be opened becomes a
 * note in the report, not an error.
 */
#include "app/core/preflight.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <set>

#include "app/core/install_layout.h"
#include "app/core/install_record.h"
#include "app/core/publisher.h"
#include "archive/arc_dir_manager.h"
#include "archive/arc_exception.h"
#include "archive/arc_stream.h"
#include "archive/entry_path.h"
#include "archive/zip_archiver.h"
#include "database/storage/db_stream.h"
#include "platform/code_page.h"
#include "platform/file.h"
#include "platform/file_system.h"
#include "platform/folder_survey.h"
#include "platform/letter_case.h"
#include "platform/registry.h"
#include "platform/windows_path.h"

namespace app {
namespace {

constexpr std::uint32_t kDosReadOnly = 0x01;  // the MS-DOS attribute in an entry's low byte
// Room for what the recording adds to the database (two records appended, their index
// entries and BLOB areas): far more than they take.
constexpr std::uint64_t kRecordingBytes = 256 * 1024;

// Texts are written here in UTF-8 and raised in Windows-1252, like every text of the boxes.
[[noreturn]] void Fail(const std::string& utf8_text) {
  // Being [[noreturn]], Fail and Damaged end a check's branch without a following return; every
  // message is composed in UTF-8 and converted once, here.
  throw EPreflightError(platform::Utf8ToAnsi(utf8_text));
}

std::string Utf8(const std::string& ansi) {
  return platform::AnsiToUtf8(ansi);
}

// Converts the ANSI name to UTF-8 before wrapping it in guillemets, since Fail expects UTF-8
// throughout.
std::string Quoted(const std::string& ansi) {
  return "« " + Utf8(ansi) + " »";
}

[[noreturn]] void Damaged(const std::string& package, const std::string& detail) {
  Fail("Le package d'installation " + Quoted(package) + " est endommagé : " + detail +
       ". Veuillez SVP contacter le support technique.");
}

std::string EntryName(const archive::TDirItem& entry) {
  std::string name = entry.Name;
  // Archive names may use '/'. Turning them into '\' lets them match the Windows-form required
  // names and join to the root: Common/WrkData.FDB becomes Common\WrkData.FDB.
  std::replace(name.begin(), name.end(), '/', '\\');
  return name;
}

const char* FaultText(archive::TEntryHeaderFault fault) {
  switch (fault) {
    // Faults are grouped in pairs under one message each; None yields an empty text, and Damaged
    // is called only for the other faults.
    case archive::TEntryHeaderFault::HeaderPastEnd:
    case archive::TEntryHeaderFault::DataPastEnd:
      return "il est coupé (ses données dépassent la fin du fichier)";
    case archive::TEntryHeaderFault::HeaderDamaged:
    case archive::TEntryHeaderFault::HeaderMismatch:
      return "son en-tête est abîmé";
    case archive::TEntryHeaderFault::WrongPassword:
      return "le mot de passe du package ne l'ouvre pas";
    case archive::TEntryHeaderFault::None:
      break;
  }
  return "";
}

// The package: its directory as written, every entry's headers, the entries the
// installation relies on.
void CheckPackage(archive::TZipArchiver& package, const std::string& file_name) {
  package.SetFileName(file_name);
  package.SetPassword(kPackagePassword);
  try {
    package.OpenArchive(archive::kOpenModeReadOnly);
  } catch (const archive::EArcException& error) {
    // An archive that fails to open at all is reported as damaged, with the library's own message
    // appended.
    Damaged(file_name, "son répertoire ne se lit pas (" + Utf8(error.what()) + ")");
  }
  // A rebuilt directory means opening succeeded only by reconstructing the directory, and that
  // still counts as damage here.
  if (package.DirManager().Rebuilt()) {
    Damaged(file_name, "son répertoire central manque ou est coupé");
  }
  for (std::size_t i = 0; i < package.EntryCount(); ++i) {
    const archive::TDirItem& entry = package.Entry(i);
    const std::string name = EntryName(entry);
    // Each entry's path is tested before its headers, so an entry that would leave the
    // installation folder is reported even if it is also unreadable.
    if (!archive::StaysInsideDestination(name)) {
      Damaged(file_name, "le fichier " + Quoted(name) + " sortirait du dossier d'installation");
    }
    const archive::TEntryHeaderFault fault = package.EntryHeaderFault(i);
    if (fault != archive::TEntryHeaderFault::None) {
      Damaged(file_name, "le fichier " + Quoted(name) + " ne se lit pas, " + FaultText(fault));
    }
  }
  for (const std::string& required : RequiredEntries()) {
    bool found = false;
    // Matching ignores ANSI letter case and skips directory entries, so a folder named like a
    // required file does not satisfy it.
    for (std::size_t i = 0; i < package.EntryCount() && !found; ++i) {
      found = !package.Entry(i).IsDirectory() &&
              platform::AnsiSameLetters(EntryName(package.Entry(i)), required);
    }
    if (!found) {
      Damaged(file_name, "le fichier " + Quoted(required) + " y manque");
    }
  }
}

// Writes the records into a copy of the package's database in memory and reads them back as
// the finish page does; the copy goes with the frame.
void CheckRecords(archive::TZipArchiver& package, const TInstallValues& values,
                  const platform::TLocalDateTime& now) {
  std::size_t index = 0;
  while (!platform::AnsiSameLetters(package.Entry(index).Name, kDatabaseEntry)) {
    ++index;  // CheckPackage found it
  }
  // Tests the MS-DOS read-only bit in the attributes the entry records in the package's central
  // directory.
  if ((package.Entry(index).CentralHeader.external_attributes & kDosReadOnly) != 0) {
    Fail(std::string("La base ") + kDatabaseEntry +
         " du package est en lecture seule : l'installation ne pourrait pas l'écrire "
         "(Cannot modify a read-only dataset).");
  }
  archive::TArcMemoryOutput bytes;
  try {
    package.ExtractEntryToStream(index, bytes);
  } catch (const std::exception& error) {
    Damaged(package.FileName(), std::string("le fichier ") + Quoted(kDatabaseEntry) +
                                    " ne se lit pas (" + Utf8(error.what()) + ")");
  }
  // The extracted bytes become a memory stream registered under a name, which the tables open with
  // mtMemory instead of a disk path, so this check writes no file on disk.
  database::storage::TDBMemoryStream copy(bytes.Bytes());
  const database::storage::TMemoryStreamRegistration registration(copy);
  try {
    // Writing and reading use separate TInstallTables, as the installation and the finish page do,
    // and the journal and the progress callback discard everything.
    TInstallTables tables;
    IInstallJournal nothing;
    WriteInstallRecord(tables, registration.Name(), database::storage::mtMemory, values, now,
                       nothing, [](int) {});
    TInstallTables readers;
    ReadInstallRecordFrom(readers, registration.Name(), database::storage::mtMemory);
  } catch (const EValueTooLong&) {
    throw;
  } catch (const std::exception& error) {
    Fail(std::string("La base ") + kDatabaseEntry + " du package ne prend pas l'installation : " +
         Utf8(error.what()));
  }
}

// The folder that holds `path` (Windows form): the drive's root ("X:\\") for a folder just
// below it, empty for the root itself.
std::string Parent(const std::string& path) {
  const std::size_t separator = path.find_last_of('\\');
  // C:\A\B gives C:\A, and C:\A gives C:\, because a separator at index 2 keeps the root's
  // backslash. C:\, or a path with no backslash, gives empty, which ends the climb in
  // CheckFolders.
  if (separator == std::string::npos || separator + 1 >= path.size()) {
    return {};
  }
  return path.substr(0, separator == 2 ? 3 : separator);
}

// Every folder the installation makes or fills must be a folder that is or can be made.
void CheckFolders(const std::set<std::string>& folders, const std::set<std::string>& files) {
  for (const std::string& folder : folders) {
    // The nearest part of its chain that exists: a file there is in the way.
    std::string part = folder;
    // Climbs until a part exists as a file or folder: for C:\New\Sub with neither present it stops
    // at C:\. If nothing exists, part ends empty and the folder itself is tested below.
    while (!part.empty() && !platform::FileExists(part) && !platform::DirectoryExists(part)) {
      part = Parent(part);
    }
    if (!part.empty() && platform::FileExists(part)) {
      Fail("Le dossier " + Quoted(folder) + " ne peut pas être créé : " + Quoted(part) +
           " est un fichier, pas un dossier.");
    }
    const std::string reason = platform::CannotCreateIn(part.empty() ? folder : part);
    if (!reason.empty()) {
      Fail("Le dossier " + Quoted(part.empty() ? folder : part) +
           " ne peut pas recevoir l'installation : " + reason + ".");
    }
  }
  for (const std::string& file : files) {
    // A file target whose name an existing folder already holds fails here.
    if (platform::DirectoryExists(file)) {
      Fail("Le fichier " + Quoted(file) + " ne peut pas être écrit : un dossier porte ce nom.");
    }
  }
}

std::uint64_t FileSize(const std::string& path) {
  try {
    return platform::TFile::Open(path, platform::TFileAccess::Read, platform::TFileShare::DenyNone)
        .Size();
  } catch (const platform::EPlatformError&) {
    return 0;  // unreadable: its copy fails with its own reason
  }
}

}  // namespace

std::vector<std::string> RequiredEntries() {
  return {"Quorvex.exe", kDatabaseEntry, "Common\\WrkData.FDB", "Ex_Data\\DBEx_20xx.FDB",
          "What is new - Quorvex Plus 5.4 Build 1.TXT"};
}

std::vector<std::string> UserDataFiles(const std::string& root) {
  std::vector<std::string> files;
  // The database counts only if it is present. The .FDB files of Common and Ex_Data are listed
  // sorted by name, so their order is stable.
  if (platform::FileExists(root + "\\" + kDatabaseEntry)) {
    files.push_back(kDatabaseEntry);
  }
  for (const char* folder : {"Common", "Ex_Data"}) {
    std::vector<std::string> names = platform::FilesIn(root + "\\" + folder);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
      // Requiring size() > 4 excludes a name that is only ".FDB", and the extension test ignores
      // letter case, so data.fdb also counts.
      if (name.size() > 4 && platform::AnsiSameLetters(name.substr(name.size() - 4), ".FDB")) {
        files.push_back(std::string(folder) + "\\" + name);
      }
    }
  }
  return files;
}

TPreflightReport Preflight(const TInstallValues& values, const platform::TLocalDateTime& now,
                           bool backup) {
  TPreflightReport report;
  const std::string root = InstallRoot(values.path);
  archive::TZipArchiver package;
  // The package is looked for in the current folder under its fixed file name, not beside the
  // chosen path.
  CheckPackage(package, platform::CurrentDirectory() + "\\" + kPackageFileName);
  CheckRecords(package, values, now);

  // The root and the two folders the Config record names are tested even if the package holds no
  // entry for them.
  std::set<std::string> folders = {root, root + "\\Files_Export", root + "\\BackUp"};
  std::set<std::string> files;
  for (std::size_t i = 0; i < package.EntryCount(); ++i) {
    const archive::TDirItem& entry = package.Entry(i);
    std::string target = root + "\\" + EntryName(entry);
    while (!target.empty() && target.back() == '\\') {
      target.pop_back();
    }
    if (entry.IsDirectory()) {
      folders.insert(target);
    } else {
      folders.insert(Parent(target));
      files.insert(target);
      // Only file entries count toward the space, by their uncompressed size; folders add nothing.
      report.needed_bytes += entry.UncompressedSize();
    }
  }
  using platform::TSpecialFolder;
  for (const TSpecialFolder special :
       {TSpecialFolder::Desktop, TSpecialFolder::Programs, TSpecialFolder::CommonPrograms}) {
    // The desktop and program-menu folders are tested too, along with a subfolder of the common
    // program menu.
    folders.insert(platform::SpecialFolderPath(special));
  }
  folders.insert(platform::SpecialFolderPath(TSpecialFolder::CommonPrograms) + "\\ZELMORIC");
  CheckFolders(folders, files);

  report.needed_bytes += kRecordingBytes;
  // With a backup, the size of each existing user data file is added; a file that cannot be read
  // counts as 0.
  if (backup) {
    for (const std::string& file : UserDataFiles(root)) {
      report.needed_bytes += FileSize(root + "\\" + file);
    }
  }
  const std::optional<std::uint64_t> free = platform::FreeSpace(values.path);
  // When the free space is unknown, the test is skipped. Free space is shown rounded down and the
  // need rounded up, in Ko: 1025 bytes needed shows as 2 Ko.
  if (free && *free < report.needed_bytes) {
    Fail("Espace disque insuffisant pour installer dans " + Quoted(values.path) + " : " +
         std::to_string(*free / 1024) + " Ko libres, " +
         std::to_string((report.needed_bytes + 1023) / 1024) + " Ko nécessaires.");
  }
  package.CloseArchive();

  // A key that cannot be opened for writing (no administrator rights) is passed over by the
  // installation without a word; the report says why.
  if (!platform::TRegistryKey::CanOpen(platform::TRegistryRoot::LocalMachine, kRegistryKey)) {
    report.notes.push_back(std::string("the registry key ") + kRegistryKeyName +
                           " cannot be opened for writing: the installation would leave its "
                           "four values out");
  }
  return report;
}

}  // namespace app
