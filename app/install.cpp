#include "app/install.h"

#include <algorithm>
#include <exception>
#include <map>
#include <optional>

#include "app/publisher.h"
#include "app/uninstall_record.h"
#include "platform/code_page.h"
#include "platform/file_system.h"
#include "platform/registry.h"
#include "platform/shell_link.h"
#include "platform/windows_path.h"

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

constexpr char kMainShortcut[] = "\\Quorvex Plus 5.4 - Gestion Commerciale.lnk";
constexpr char kPublisherFolder[] = "\\ZELMORIC";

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

// Creates `path` with every missing folder of its chain, telling `journal` of each one made.
// Its result is ignored, as the installation's folder creations are: what fails shows later.
void MakeFolders(const std::string& path, IInstallJournal& journal) {
  const std::vector<std::string> missing = MissingFolders(path);
  platform::ForceDirectories(path);
  ReportMade(missing, journal);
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

}  // namespace

std::string InstallRoot(const std::string& path) {
  return path + kRootTail;
}

std::string RecordedAppPath(const std::string& path) {
  if (!path.empty() && path.back() == '\\') {
    return path + (kRootTail + 1);
  }
  return path + kRootTail;
}

std::string DirectoryPart(const std::string& target) {
  const std::size_t last = target.find_last_of("\\:");
  return last == std::string::npos ? std::string() : target.substr(0, last + 1);
}

TInstallation::TInstallation() {
  Archiver.SetName("Archiver");
}

TInstallation::~TInstallation() = default;

std::string TemplateYearFile(const std::string& root) {
  return root + "\\Ex_Data\\DBEx_20xx.FDB";
}

std::string YearFile(const std::string& root, int year) {
  return root + "\\Ex_Data\\DBEx_" + std::to_string(year) + ".FDB";
}

std::vector<TShortcut> Shortcuts(const std::string& root) {
  using platform::TSpecialFolder;
  const std::string desktop = platform::SpecialFolderPath(TSpecialFolder::Desktop);
  const std::string programs = platform::SpecialFolderPath(TSpecialFolder::Programs);
  const std::string publisher_folder =
      platform::SpecialFolderPath(TSpecialFolder::CommonPrograms) + kPublisherFolder;
  const auto shortcut = [](std::string file, std::string target) {
    std::string directory = DirectoryPart(target);
    return TShortcut{std::move(file), std::move(target), std::move(directory)};
  };
  const std::string program = root + "\\Quorvex.EXE";
  return {
      shortcut(desktop + kMainShortcut, program),
      shortcut(programs + kMainShortcut, program),
      shortcut(publisher_folder + kMainShortcut, program),
      shortcut(publisher_folder + "\\What is new - Quorvex Plus 5.4 Build 1.lnk",
               root + "\\What is new - Quorvex Plus 5.4 Build 1.TXT"),
      shortcut(publisher_folder + "\\Visiter le site web de Software ZELMORIC.lnk",
               std::string(kPublisherHomePage) + "/"),
      shortcut(publisher_folder + "\\Visiter le Forum de Software ZELMORIC.lnk", kPublisherForum),
  };
}

std::vector<std::pair<std::string, std::string>> RegistryValues(const std::string& path) {
  return {{"ZLMC Application", "Quorvex_Plus"},
          {"ZLMC Version", "5.4"},
          {"ZLMC Build", "1"},
          {"ZLMC Path", RecordedAppPath(path)}};
}

bool TInstallation::Stop(TStopReason reason, std::string text) {
  stop_reason_ = reason;
  stop_text_ = std::move(text);
  return false;
}

bool TInstallation::Check(const TInstallValues& values, platform::IDialogs& dialogs,
                          IInstallObserver* observer) {
  stop_reason_ = TStopReason::None;
  stop_text_.clear();
  const std::string& path = values.path;
  const std::optional<std::uint32_t> attributes = platform::FileGetAttr(path);
  if (!attributes.has_value() || (*attributes & platform::kFileAttrDirectory) == 0) {
    Box(dialogs, kErrorCaption, kPathMissingText, TDialogIcon::Error, false);
    return Stop(TStopReason::PathMissing, kPathMissingText);
  }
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
    break;
  }
  if (!platform::FileExists(kPackageFileName)) {
    const std::string text = std::string(kPackageMissingText) + kPublisherHomePage + "/ ";
    Box(dialogs, kErrorCaption, text, TDialogIcon::Error, false);
    return Stop(TStopReason::PackageMissing, text);
  }
  return true;
}

TInstallOutcome TInstallation::Run(const TInstallValues& values, platform::IDialogs& dialogs,
                                   IInstallObserver& observer) {
  if (!Check(values, dialogs, &observer)) {
    return TInstallOutcome::Stopped;
  }
  observer.Committed();
  observer.Progress(kCommitted);
  const platform::TLocalDateTime now = Clock();
  const std::string& path = values.path;
  const std::string root = InstallRoot(path);
  TUninstallRecordWriter record(root, path);
  TJournalPair journal(InstallLog(), record);
  try {
    MakeFolders(root, journal);
    record.Open();
    observer.Progress(kRootCreated);
    ExtractPackage(path, observer, journal);
    RenameYearFile(root, now.year, journal);
    observer.Progress(kYearFile);
    CreateShortcuts(root, journal);
    observer.Progress(kShortcuts);
    WriteInstallRecord(Tables, path + kDatabaseTail, database::storage::mtDisk, values, now,
                       journal, [&observer](int percent) { observer.Progress(percent); });
    WriteRegistry(path, journal);
  } catch (const std::exception& error) {
    journal.Failed(error.what());
    throw;
  }
  observer.Progress(kRegistry);
  observer.Progress(kDone);
  return TInstallOutcome::Installed;
}

void TInstallation::ExtractPackage(const std::string& path, IInstallObserver& observer,
                                   IInstallJournal& journal) {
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
  // written, so that a package not unpacked whole is never taken for installed, and tell the
  // journal of the folders and files that were. They point at this frame, so they go when it
  // ends, whatever way it ends.
  std::size_t left_out = 0;
  bool aborted = false;
  bool skipped = false;                  // the entry in hand was passed over at its password
  std::vector<std::string> new_folders;  // its folders that did not exist before it
  const THandlersGuard handlers(Archiver);
  Archiver.OnPassword = [&left_out, &skipped](archive::TArcBaseArchiver&,
                                              const std::string& file_name,
                                              std::string& new_password, bool& skip_file) {
    if (!archive::TArcBaseArchiver::PasswordDialog(file_name, new_password)) {
      skip_file = true;
      skipped = true;
      ++left_out;
    }
  };
  Archiver.OnProcessFileFailure =
      [&aborted, &left_out](archive::TArcBaseArchiver&, const std::string&,
                            archive::TArcProcessOperation, int, int,
                            const std::string& error_message, archive::TArcAction& action) {
        action = archive::TArcBaseArchiver::FailureDialog(error_message);
        if (action == archive::TArcAction::fxaAbort) {
          aborted = true;
        } else if (action == archive::TArcAction::fxaIgnore) {
          ++left_out;  // the entry is passed over and its partial file removed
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
    } else if (phase == archive::TArcProgressPhase::ppEnd) {
      ReportMade(new_folders, journal);
      new_folders.clear();
      if (entry != entries.end() && !directory && !skipped && platform::FileExists(target)) {
        journal.FileWritten(target, entry->second.size, entry->second.crc32);
      }
    }
  };

  Archiver.ExtractFiles("*.*", archive::kDefaultSearchAttr, "");
  ReportMade(new_folders, journal);  // made for an entry that then failed
  std::size_t missing = 0;
  for (const auto& [name, entry] : entries) {
    if (!entry.directory && !platform::FileExists(root + "\\" + name)) {
      ++missing;
    }
  }
  if (aborted || left_out > 0 || missing > 0) {
    Archiver.CloseArchive();
    throw EInstallError(platform::Utf8ToAnsi(kIncompleteText));
  }
  observer.Progress(kExtracted);
  Archiver.CloseArchive();
  observer.Progress(kArchiveClosed);
}

void TInstallation::RenameYearFile(const std::string& root, int year, IInstallJournal& journal) {
  const std::string template_file = TemplateYearFile(root);
  const std::string year_file = YearFile(root, year);
  // When this year's file exists the rename fails and the existing file stays; the delete
  // then removes the freshly unpacked template. Neither result matters to the installation.
  if (platform::RenameFile(template_file, year_file)) {
    journal.FileRenamed(template_file, year_file);
  }
  if (platform::DeleteFile(template_file)) {
    journal.FileDeleted(template_file);
  }
}

void TInstallation::CreateShortcuts(const std::string& root, IInstallJournal& journal) {
  using platform::TSpecialFolder;
  for (const TSpecialFolder folder :
       {TSpecialFolder::Desktop, TSpecialFolder::Programs, TSpecialFolder::CommonPrograms}) {
    MakeFolders(platform::SpecialFolderPath(folder), journal);
  }
  const std::vector<TShortcut> shortcuts = Shortcuts(root);
  for (std::size_t i = 0; i < shortcuts.size(); ++i) {
    const TShortcut& shortcut = shortcuts[i];
    if (i == 2) {
      // The publisher's folder in the all-users programs, before its first shortcut.
      MakeFolders(ParentFolder(shortcut.file), journal);
    }
    platform::TShellLink link;
    link.SetPath(shortcut.target);
    link.SetWorkingDirectory(shortcut.working_directory);
    if (SaveQuietly(link, shortcut.file)) {
      journal.ShortcutSaved(shortcut.file, shortcut.target, shortcut.working_directory);
    }
  }
}

void TInstallation::WriteRegistry(const std::string& path, IInstallJournal& journal) {
  std::optional<platform::TRegistryKey> key =
      platform::TRegistryKey::OpenOrCreate(platform::TRegistryRoot::LocalMachine, kRegistryKey);
  if (!key.has_value()) {
    return;  // a key that cannot be opened is passed over without a word
  }
  for (const auto& [name, value] : RegistryValues(path)) {
    key->WriteString(name, value);
    journal.RegistryValueWritten(kRegistryKeyName, name, value);
  }
}

}  // namespace app
