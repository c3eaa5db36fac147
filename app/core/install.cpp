#include "app/core/install.h"

#include <algorithm>
#include <cstdio>
#include <cctype>
#include <exception>
#include <map>
#include <optional>

#include "app/core/publisher.h"
#include "app/core/preflight.h"
#include "app/core/uninstall_record.h"
#include "platform/code_page.h"
#include "platform/file_system.h"
#include "platform/folder_survey.h"
#include "platform/registry.h"
#include "platform/shell_link.h"
#include "platform/windows_path.h"
#include "platform/wine_registry.h"

namespace app {
namespace {

using platform::TDialogButton;
using platform::TDialogIcon;

// Raised when entries of the package were not written, whatever the reason (an abort, an
// entry passed over after a failure, a declined password): the product would be incomplete,
// so the installation must not go on to report success.
constexpr char kIncompleteText[] =
    "L'installation est interrompue : le package n'a pas été extrait en entier.";

// The files whose presence below the root means an earlier installation, in test order.
constexpr const char* kEarlierInstallFiles[] = {"\\Quorvex.exe", "\\scg.zmc",
                                                "\\Common\\WrkData.FDB"};

// A progress step: the value it shows, in the order the bar shows them.
enum TProgress : int {
  kCommitted = 10,
  kRootCreated = 20,
  kFileNameSet = 23,
  kPasswordSet = 26,
  kArchiveOpen = 29,
  kBaseDirSet = 32,
  kExtracted = 33,
  kArchiveClosed = 36,
  kYearFile = 40,
  kShortcuts = 60,
  kConfigSet = 65,
  kSocieteSet = 70,
  kSocieteSetAfter = 75,
  kRecorded = 80,
  kRegistry = 90,
  kDone = 100,
};

// Saves the link, ignoring a failure: a shortcut that cannot be written (its folder missing,
// its file read-only) is not reported. True when it was saved.
bool SaveQuietly(platform::TShellLink& link, const std::string& file_name) {
  try {
    link.Save(file_name);
    return true;
  } catch (const platform::EPlatformError&) {
    // The product works without its shortcut; the installation goes on.
    return false;
  }
}

// The folder that holds `path` (a Windows-form path), without its final separators; empty
// when `path` has no folder part or is a drive's root.
std::string ParentFolder(const std::string& path) {
  const std::size_t end = path.find_last_not_of('\\');
  if (end == std::string::npos) {
    return {};
  }
  const std::size_t separator = path.rfind('\\', end);
  if (separator == std::string::npos) {
    return {};
  }
  const std::size_t last = path.find_last_not_of('\\', separator);
  return last == std::string::npos ? std::string() : path.substr(0, last + 1);
}

// The folders of `path`'s chain that do not exist yet, the innermost first.
std::vector<std::string> MissingFolders(const std::string& path) {
  std::vector<std::string> missing;
  for (std::string folder = path; !folder.empty() && !platform::DirectoryExists(folder);
       folder = ParentFolder(folder)) {
    missing.push_back(folder);
  }
  return missing;
}

// Tells `journal` of each folder of `missing` (innermost first) that exists now, the
// outermost first.
void ReportMade(const std::vector<std::string>& missing, IInstallJournal& journal) {
  for (auto folder = missing.rbegin(); folder != missing.rend(); ++folder) {
    if (platform::DirectoryExists(*folder)) {
      journal.FolderCreated(*folder);
    }
  }
}

TDialogButton Box(platform::IDialogs& dialogs, const char* caption, const std::string& text,
                  TDialogIcon icon, bool with_cancel) {
  platform::TMessageBoxRequest request;
  request.caption = platform::Utf8ToAnsi(caption);
  request.text = platform::Utf8ToAnsi(text);
  request.icon = icon;
  request.buttons = {TDialogButton::Ok};
  if (with_cancel) {
    request.buttons.push_back(TDialogButton::Cancel);
  }
  request.default_button = TDialogButton::Ok;
  return dialogs.MessageBox(request);
}

// Clears the extraction's event handlers of an archive component when it goes.
class THandlersGuard final {
 public:
  explicit THandlersGuard(archive::TZipArchiver& archiver) : archiver_(archiver) {}
  ~THandlersGuard() {
    archiver_.OnPassword = nullptr;
    archiver_.OnProcessFileFailure = nullptr;
    archiver_.OnFileProgress = nullptr;
  }
  THandlersGuard(const THandlersGuard&) = delete;
  THandlersGuard& operator=(const THandlersGuard&) = delete;

 private:
  archive::TZipArchiver& archiver_;  // outlives the guard
};

// The key of the parameters page's value that fills a record's field.
std::string ValueKey(const std::string& field) {
  if (field == "App_Path" || field == "Prn_PdfPath" || field == "Save_Path") {
    return "Path";
  }
  if (field == "Licenced_To") {
    return "Licence";
  }
  return field;
}

}  // namespace

TInstallation::TInstallation() {
  Archiver.SetName("Archiver");
}

TInstallation::~TInstallation() = default;

bool TInstallation::Stop(TStopReason reason, std::string text) {
  stop_reason_ = reason;
  stop_text_ = std::move(text);
  return false;
}

bool TInstallation::Check(const TInstallValues& values, platform::IDialogs& dialogs,
                          IInstallObserver* observer) {
  stop_reason_ = TStopReason::None;
  stop_text_.clear();
  path_.clear();
  replacing_ = false;
  // The path in its one form, spelled as the disk spells it: what every later step writes.
  const std::optional<std::string> normal = NormalInstallPath(values.path);
  const std::optional<std::string> existing =
      normal ? platform::ExistingPath(*normal) : std::nullopt;
  const std::optional<std::uint32_t> attributes =
      existing ? platform::FileGetAttr(*existing) : std::nullopt;
  if (!attributes.has_value() || (*attributes & platform::kFileAttrDirectory) == 0) {
    Box(dialogs, kErrorCaption, kPathMissingText, TDialogIcon::Error, false);
    const std::string why = normal ? " [« " + platform::AnsiToUtf8(values.path) +
                                         " » n'est pas un dossier existant]"
                                   : " [« " + platform::AnsiToUtf8(values.path) +
                                         " » n'est pas un chemin absolu de lecteur, X:\\...]";
    return Stop(TStopReason::PathMissing, kPathMissingText + why);
  }
  const std::string path = *existing;
  if (Policy.ask_confirmation && Box(dialogs, kConfirmCaption, kConfirmText, TDialogIcon::Warning,
                                     true) != TDialogButton::Ok) {
    return Stop(TStopReason::NotConfirmed, kConfirmText);
  }
  const std::string root = InstallRoot(path);
  for (const char* file : kEarlierInstallFiles) {
    if (!platform::FileExists(root + file)) {
      continue;
    }
    switch (Policy.earlier_installation) {
      case TInstallPolicy::TEarlier::Ask:
        // Closing the box counts as Cancel, as for every OK/Cancel box.
        if (Box(dialogs, kConfirmCaption, kEarlierInstallText, TDialogIcon::Warning, true) !=
            TDialogButton::Ok) {
          return Stop(TStopReason::EarlierInstallationKept, kEarlierInstallText);
        }
        break;
      case TInstallPolicy::TEarlier::Replace:
        if (observer != nullptr) {
          observer->ReplacingEarlierInstallation();
        }
        break;
      case TInstallPolicy::TEarlier::Keep:
        return Stop(TStopReason::EarlierInstallationKept, kEarlierInstallText);
    }
    replacing_ = true;
    break;
  }
  if (!platform::FileExists(kPackageFileName)) {
    // The box names the file it looked for and where, so that the operator knows what to
    // bring: only the current folder counts.
    const std::string text = std::string(kPackageMissingText) + kPublisherHomePage + "/\n\n" +
                             "Fichier introuvable : " +
                             platform::AnsiToUtf8(platform::CurrentDirectory()) + "\\" +
                             kPackageFileName;
    Box(dialogs, kErrorCaption, text, TDialogIcon::Error, false);
    return Stop(TStopReason::PackageMissing, text);
  }
  TInstallValues checked = values;
  checked.path = path;
  try {
    checked_at_ = Clock();
    preflight_notes_ = Preflight(checked, checked_at_, replacing_).notes;
  } catch (const EPreflightError& error) {
    return Refuse(dialogs, error.what(), TStopReason::PreflightFailed);
  } catch (const EValueTooLong& error) {
    Refuse(dialogs, error.what(), TStopReason::ValueTooLong);
    // A script names its values by their keys: the one that fills the field comes first.
    return Stop(TStopReason::ValueTooLong, ValueKey(error.Field()) + ": " + stop_text_);
  }
  path_ = path;
  return true;
}

bool TInstallation::Refuse(platform::IDialogs& dialogs, const std::string& ansi_text,
                           TStopReason reason) {
  platform::TMessageBoxRequest request;
  request.caption = platform::Utf8ToAnsi(kErrorCaption);
  request.text = ansi_text;
  request.icon = TDialogIcon::Error;
  request.buttons = {TDialogButton::Ok};
  request.default_button = TDialogButton::Ok;
  dialogs.MessageBox(request);
  return Stop(reason, platform::AnsiToUtf8(ansi_text));
}

TInstallOutcome TInstallation::Run(const TInstallValues& typed, platform::IDialogs& dialogs,
                                   IInstallObserver& observer) {
  if (!Check(typed, dialogs, &observer)) {
    InstallLog().Failed(platform::Utf8ToAnsi(stop_text_));
    return TInstallOutcome::Stopped;
  }
  TInstallValues values = typed;
  values.path = path_;
  observer.Committed();
  observer.Progress(kCommitted);
  const platform::TLocalDateTime now = checked_at_;
  const std::string& path = values.path;
  const std::string root = InstallRoot(path);
  // Each change is named in the uninstall record before it is made, and in the log once made.
  TUninstallRecordWriter record(root, path);
  TChanges changes{record, InstallLog()};
  try {
    CreateRoot(root, changes);
    observer.Progress(kRootCreated);
    if (replacing_) {
      BackUpUserData(root, now, changes);
    }
    ExtractPackage(path, observer, changes);
    RenameYearFile(root, now.year, changes);
    observer.Progress(kYearFile);
    CreateShortcuts(root, changes);
    observer.Progress(kShortcuts);
    WriteInstallRecord(Tables, DatabasePath(path), database::storage::mtDisk, values, now,
                       InstallLog(), [&observer](int percent) { observer.Progress(percent); });
    // The folders the recorded settings name for exports and backups.
    for (const char* folder : {"\\Files_Export", "\\BackUp"}) {
      MakeFolders(root + folder, changes);
    }
    WriteRegistry(path, changes);
    record.Completed();
  } catch (const std::exception& error) {
    InstallLog().Failed(error.what());
    throw;
  }
  observer.Progress(kRegistry);
  observer.Progress(kDone);
  return TInstallOutcome::Installed;
}

void TInstallation::CreateRoot(const std::string& root, TChanges& changes) {
  // R's chain waits in memory for R, which holds the record; the record is opened the moment
  // R exists.
  const std::vector<std::string> missing = MissingFolders(root);
  for (auto folder = missing.rbegin(); folder != missing.rend(); ++folder) {
    changes.record.FolderCreated(*folder);
  }
  if (!platform::ForceDirectories(root)) {
    throw EInstallError(platform::Utf8ToAnsi("Impossible de créer le dossier « ") + root +
                        platform::Utf8ToAnsi(" » : ") + platform::CannotCreateFolder(root));
  }
  changes.record.Open();
  ReportMade(missing, changes.log);
  changes.log.UninstallRecordCreated(changes.record.FileName());
}

void TInstallation::BackUpUserData(const std::string& root, const platform::TLocalDateTime& now,
                                   TChanges& changes) {
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d_%02d-%02d-%02d", now.year, now.month,
                now.day, now.hour, now.minute, now.second);
  // Two installations within one second each keep their own copy.
  std::string folder = root + "\\BackUp\\" + stamp;
  for (int n = 2; platform::FileExists(folder) || platform::DirectoryExists(folder); ++n) {
    folder = root + "\\BackUp\\" + stamp + "_" + std::to_string(n);
  }
  for (const std::string& file : UserDataFiles(root)) {
    const std::string to = folder + "\\" + file;
    MakeFolders(to.substr(0, to.find_last_of('\\')), changes);
    changes.record.FileBackedUp(root + "\\" + file, to);
    platform::CopyFileTo(root + "\\" + file, to);
    changes.log.FileBackedUp(root + "\\" + file, to);
  }
}

void TInstallation::ExtractPackage(const std::string& path, IInstallObserver& observer,
                                   TChanges& changes) {
  Archiver.SetFileName(platform::CurrentDirectory() + "\\" + kPackageFileName);
  observer.Progress(kFileNameSet);
  Archiver.SetPassword(kPackagePassword);
  observer.Progress(kPasswordSet);
  Archiver.OpenArchive();
  observer.Progress(kArchiveOpen);
  const std::string root = InstallRoot(path);
  Archiver.SetBaseDir(root + "\\");
  observer.Progress(kBaseDirSet);

  // The entries by the name the events give them ("\" separators).
  struct TEntry {
    std::uint64_t size = 0;
    std::uint32_t crc32 = 0;
    bool directory = false;
  };
  std::map<std::string, TEntry> entries;
  for (std::size_t i = 0; i < Archiver.EntryCount(); ++i) {
    const archive::TDirItem& item = Archiver.Entry(i);
    std::string name = item.Name;
    std::replace(name.begin(), name.end(), '/', '\\');
    entries[name] = TEntry{item.UncompressedSize(), item.CentralHeader.crc32, item.IsDirectory()};
  }

  // The archive's own boxes stay as they are; the handlers count the entries that were not
  // written, so that a package not unpacked whole is never taken for installed, name each
  // entry's folders and file in the record before the archive makes them, and tell the log
  // of those it made. They point at this frame, so they go when it ends, whatever way it ends.
  std::vector<std::string> failures;  // why entries were left out, with the system's reason
  bool aborted = false;
  bool skipped = false;                  // the entry in hand was passed over at its password
  std::vector<std::string> new_folders;  // its folders that did not exist before it
  const THandlersGuard handlers(Archiver);
  Archiver.OnPassword = [&failures, &skipped](archive::TArcBaseArchiver&,
                                              const std::string& file_name,
                                              std::string& new_password, bool& skip_file) {
    if (!archive::TArcBaseArchiver::PasswordDialog(file_name, new_password)) {
      skip_file = true;
      skipped = true;
      failures.push_back(file_name);
    }
  };
  Archiver.OnProcessFileFailure =
      [this, &aborted, &failures](archive::TArcBaseArchiver&, const std::string& file_name,
                                  archive::TArcProcessOperation, int, int,
                                  const std::string& error_message, archive::TArcAction& action) {
        // The entry's error and, where the host gave one, its reason.
        std::string message = error_message;
        if (!Archiver.LastWriteError().empty()) {
          message += " (" + Archiver.LastWriteError() + ")";
        }
        action = archive::TArcBaseArchiver::FailureDialog(message);
        if (action == archive::TArcAction::fxaAbort) {
          aborted = true;
          failures.push_back(file_name + " : " + message);
        } else if (action == archive::TArcAction::fxaIgnore) {
          failures.push_back(file_name + " : " + message);  // passed over, its partial file gone
        }
      };
  Archiver.OnFileProgress = [&](archive::TArcBaseArchiver&, const std::string& file_name, double,
                                archive::TArcProcessOperation, archive::TArcProgressPhase phase,
                                bool&) {
    observer.Working();
    const std::string target = root + "\\" + file_name;
    const auto entry = entries.find(file_name);
    const bool directory = entry != entries.end() && entry->second.directory;
    if (phase == archive::TArcProgressPhase::ppStart) {
      skipped = false;
      // A folder entry makes the folder it names; a file's entry the one that holds it.
      new_folders = MissingFolders(directory ? target.substr(0, target.find_last_not_of('\\') + 1)
                                             : ParentFolder(target));
      for (auto folder = new_folders.rbegin(); folder != new_folders.rend(); ++folder) {
        changes.record.FolderCreated(*folder);
      }
      if (entry != entries.end() && !directory) {
        if (platform::FileExists(target)) {
          changes.record.FileWritten(target, entry->second.size, entry->second.crc32);
        } else {
          changes.record.NewFile(target, entry->second.size, entry->second.crc32);
        }
      }
    } else if (phase == archive::TArcProgressPhase::ppEnd) {
      ReportMade(new_folders, changes.log);
      new_folders.clear();
      if (entry != entries.end() && !directory && !skipped && platform::FileExists(target)) {
        changes.log.FileWritten(target, entry->second.size, entry->second.crc32);
      }
    }
  };

  Archiver.ExtractFiles("*.*", archive::kDefaultSearchAttr, "");
  ReportMade(new_folders, changes.log);  // made for an entry that then failed
  for (const auto& [name, entry] : entries) {
    if (!entry.directory && !platform::FileExists(root + "\\" + name) &&
        std::none_of(failures.begin(), failures.end(),
                     [&name](const std::string& f) { return f.starts_with(name); })) {
      failures.push_back(name);
    }
  }
  if (aborted || !failures.empty()) {
    Archiver.CloseArchive();
    std::string text = platform::Utf8ToAnsi(kIncompleteText);
    for (const std::string& failure : failures) {
      text += "\n" + failure;
    }
    throw EInstallError(text);
  }
  observer.Progress(kExtracted);
  Archiver.CloseArchive();
  observer.Progress(kArchiveClosed);
}

void TInstallation::RenameYearFile(const std::string& root, int year, TChanges& changes) {
  const std::string template_file = TemplateYearFile(root);
  const std::string year_file = YearFile(root, year);
  // When this year's file exists the rename fails and the existing file stays; the delete
  // then removes the freshly unpacked template. Neither result matters to the installation.
  changes.record.FileRenamed(template_file, year_file);
  if (platform::RenameFile(template_file, year_file)) {
    changes.log.FileRenamed(template_file, year_file);
  }
  changes.record.FileDeleted(template_file);
  if (platform::DeleteFile(template_file)) {
    changes.log.FileDeleted(template_file);
  }
}

void TInstallation::MakeFolders(const std::string& path, TChanges& changes) {
  const std::vector<std::string> missing = MissingFolders(path);
  for (auto folder = missing.rbegin(); folder != missing.rend(); ++folder) {
    changes.record.FolderCreated(*folder);
  }
  platform::ForceDirectories(path);
  ReportMade(missing, changes.log);
}

void TInstallation::CreateShortcuts(const std::string& root, TChanges& changes) {
  using platform::TSpecialFolder;
  for (const TSpecialFolder folder :
       {TSpecialFolder::Desktop, TSpecialFolder::Programs, TSpecialFolder::CommonPrograms}) {
    MakeFolders(platform::SpecialFolderPath(folder), changes);
  }
  const std::vector<TShortcut> shortcuts = Shortcuts(root);
  for (std::size_t i = 0; i < shortcuts.size(); ++i) {
    const TShortcut& shortcut = shortcuts[i];
    if (i == 2) {
      // The publisher's folder in the all-users programs, before its first shortcut.
      MakeFolders(ParentFolder(shortcut.file), changes);
    }
    platform::TShellLink link;
    link.SetPath(shortcut.target);
    link.SetWorkingDirectory(shortcut.working_directory);
    changes.record.ShortcutSaved(shortcut.file, shortcut.target, shortcut.working_directory);
    if (SaveQuietly(link, shortcut.file)) {
      changes.log.ShortcutSaved(shortcut.file, shortcut.target, shortcut.working_directory);
    }
  }
}

void TInstallation::WriteRegistry(const std::string& path, TChanges& changes) {
  std::optional<platform::TRegistryKey> key =
      platform::TRegistryKey::OpenOrCreate(platform::TRegistryRoot::LocalMachine, kRegistryKey);
  if (!key.has_value()) {
    return;  // a key that cannot be opened is passed over without a word
  }
  std::vector<platform::TWineValue> wine_values;
  for (const auto& [name, value] : RegistryValues(path)) {
    changes.record.RegistryValueWritten(kRegistryKeyName, name, value);
    key->WriteString(name, value);
    changes.log.RegistryValueWritten(kRegistryKeyName, name, value);
    wine_values.emplace_back(name, value);
  }
  // Under Wine the product reads the prefix's own registry: the values go there too.
  platform::ImportIntoWinePrefix(kRegistryKey, wine_values, false);
}

}  // namespace app
