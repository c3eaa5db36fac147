#include "app/install.h"

#include <optional>

#include "app/publisher.h"
#include "database/access/field_value.h"
#include "database/access/value_convert.h"
#include "platform/code_page.h"
#include "platform/file_system.h"
#include "platform/local_time.h"
#include "platform/registry.h"
#include "platform/shell_link.h"
#include "platform/windows_path.h"

namespace app {
namespace {

using database::access::TValue;
using platform::TDialogButton;
using platform::TDialogIcon;

// Raised when entries of the package were left out by an abort or a declined password: the
// product would be incomplete, so the installation must not go on to report success.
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

void SetText(database::access::TTable& table, const char* field, const std::string& text) {
  table.SetFieldValues(field, TValue(text));
}

// Saves the link, ignoring a failure: a shortcut that cannot be written is not reported.
void SaveQuietly(platform::TShellLink& link, const std::string& file_name) {
  try {
    link.Save(file_name);
  } catch (const platform::EPlatformError&) {
    // The product works without its shortcut; the installation goes on.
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

TInstallOutcome TInstallation::Run(const TInstallValues& values, platform::IDialogs& dialogs,
                                   IInstallObserver& observer) {
  const std::string& path = values.path;
  const std::optional<std::uint32_t> attributes = platform::FileGetAttr(path);
  if (!attributes.has_value() || (*attributes & platform::kFileAttrDirectory) == 0) {
    Box(dialogs, kErrorCaption, kPathMissingText, TDialogIcon::Error, false);
    return TInstallOutcome::Stopped;
  }
  if (Box(dialogs, kConfirmCaption, kConfirmText, TDialogIcon::Warning, true) !=
      TDialogButton::Ok) {
    return TInstallOutcome::Stopped;
  }
  const std::string root = InstallRoot(path);
  for (const char* file : kEarlierInstallFiles) {
    if (platform::FileExists(root + file)) {
      // Closing the box counts as Cancel, as for every OK/Cancel box.
      if (Box(dialogs, kConfirmCaption, kEarlierInstallText, TDialogIcon::Warning, true) !=
          TDialogButton::Ok) {
        return TInstallOutcome::Stopped;
      }
      break;
    }
  }
  if (!platform::FileExists(kPackageFileName)) {
    Box(dialogs, kErrorCaption, std::string(kPackageMissingText) + kPublisherHomePage + "/ ",
        TDialogIcon::Error, false);
    return TInstallOutcome::Stopped;
  }

  observer.Committed();
  observer.Progress(kCommitted);
  platform::ForceDirectories(root);
  observer.Progress(kRootCreated);
  ExtractPackage(path, observer);
  RenameYearFile(root);
  observer.Progress(kYearFile);
  CreateShortcuts(root);
  observer.Progress(kShortcuts);
  RecordInstallation(values, observer);
  WriteRegistry(path);
  observer.Progress(kRegistry);
  observer.Progress(kDone);
  return TInstallOutcome::Installed;
}

void TInstallation::ExtractPackage(const std::string& path, IInstallObserver& observer) {
  Archiver.SetFileName(platform::CurrentDirectory() + "\\" + kPackageFileName);
  observer.Progress(kFileNameSet);
  Archiver.SetPassword(kPackagePassword);
  observer.Progress(kPasswordSet);
  Archiver.OpenArchive();
  observer.Progress(kArchiveOpen);
  Archiver.SetBaseDir(path + kRootTail + "\\");
  observer.Progress(kBaseDirSet);

  // The archive's own boxes stay as they are; the handlers only count the entries the
  // operator left out, so that a package not unpacked whole is never taken for installed.
  // They point at this frame, so they go when it ends, whatever way it ends.
  std::size_t left_out = 0;
  bool aborted = false;
  const THandlersGuard handlers(Archiver);
  Archiver.OnPassword = [&left_out](archive::TArcBaseArchiver&, const std::string& file_name,
                                    std::string& new_password, bool& skip_file) {
    if (!archive::TArcBaseArchiver::PasswordDialog(file_name, new_password)) {
      skip_file = true;
      ++left_out;
    }
  };
  Archiver.OnProcessFileFailure =
      [&aborted](archive::TArcBaseArchiver&, const std::string&, archive::TArcProcessOperation, int,
                 int, const std::string& error_message, archive::TArcAction& action) {
        action = archive::TArcBaseArchiver::FailureDialog(error_message);
        aborted = aborted || action == archive::TArcAction::fxaAbort;
      };
  Archiver.OnFileProgress = [&observer](archive::TArcBaseArchiver&, const std::string&, double,
                                        archive::TArcProcessOperation, archive::TArcProgressPhase,
                                        bool&) { observer.Working(); };

  Archiver.ExtractFiles("*.*", archive::kDefaultSearchAttr, "");
  if (aborted || left_out > 0) {
    Archiver.CloseArchive();
    throw EInstallError(platform::Utf8ToAnsi(kIncompleteText));
  }
  observer.Progress(kExtracted);
  Archiver.CloseArchive();
  observer.Progress(kArchiveClosed);
}

void TInstallation::RenameYearFile(const std::string& root) {
  const std::string year = std::to_string(platform::LocalNow().year);
  const std::string template_file = root + "\\Ex_Data\\DBEx_20xx.FDB";
  // When this year's file exists the rename fails and the existing file stays; the delete
  // then removes the freshly unpacked template. Neither result matters.
  platform::RenameFile(template_file, root + "\\Ex_Data\\DBEx_" + year + ".FDB");
  platform::DeleteFile(template_file);
}

void TInstallation::CreateShortcuts(const std::string& root) {
  using platform::TSpecialFolder;
  const std::string desktop = platform::SpecialFolder(TSpecialFolder::Desktop);
  const std::string programs = platform::SpecialFolder(TSpecialFolder::Programs);
  const std::string common = platform::SpecialFolder(TSpecialFolder::CommonPrograms);
  const std::string publisher_folder = common + kPublisherFolder;

  auto make_link = [](const std::string& target) {
    platform::TShellLink link;
    link.SetPath(target);
    link.SetWorkingDirectory(DirectoryPart(target));
    return link;
  };

  platform::TShellLink program = make_link(root + "\\Quorvex.EXE");
  SaveQuietly(program, desktop + kMainShortcut);
  SaveQuietly(program, programs + kMainShortcut);
  platform::ForceDirectories(publisher_folder);
  SaveQuietly(program, publisher_folder + kMainShortcut);

  platform::TShellLink note = make_link(root + "\\What is new - Quorvex Plus 5.4 Build 1.TXT");
  SaveQuietly(note, publisher_folder + "\\What is new - Quorvex Plus 5.4 Build 1.lnk");

  platform::TShellLink site = make_link(std::string(kPublisherHomePage) + "/");
  SaveQuietly(site, publisher_folder + "\\Visiter le site web de Software ZELMORIC.lnk");

  platform::TShellLink forum = make_link(kPublisherForum);
  SaveQuietly(forum, publisher_folder + "\\Visiter le Forum de Software ZELMORIC.lnk");
}

void TInstallation::RecordInstallation(const TInstallValues& values, IInstallObserver& observer) {
  database::access::TTable& Config_tbl = Tables.Config_tbl;
  database::access::TTable& Societe_tbl = Tables.Societe_tbl;
  Tables.Open(values.path);
  Config_tbl.Edit();
  Societe_tbl.Edit();

  const std::string app_path = RecordedAppPath(values.path);
  SetText(Config_tbl, "DDMP", "120");
  SetText(Config_tbl, "Exercice", std::to_string(platform::LocalNow().year));
  SetText(Config_tbl, "App_Path", app_path);
  SetText(Config_tbl, "Prn_PdfPath", app_path + "\\Files_Export");
  SetText(Config_tbl, "Save_Path", app_path + "\\BackUp");
  SetText(Config_tbl, "Licenced_To", values.licence);
  Config_tbl.SetFieldValues("Install_Date", TValue(database::access::Today()));
  Config_tbl.SetFieldValues("Install_Time", TValue(database::access::Now()));
  observer.Progress(kConfigSet);

  SetText(Societe_tbl, "Societe", values.societe);
  SetText(Societe_tbl, "Activite", values.activite);
  SetText(Societe_tbl, "Adresse", values.adresse);
  SetText(Societe_tbl, "Tel", values.tel);
  SetText(Societe_tbl, "Fax", values.fax);
  SetText(Societe_tbl, "Email", values.email);
  SetText(Societe_tbl, "URL", values.url);
  SetText(Societe_tbl, "CBank", values.cbank);
  SetText(Societe_tbl, "RC", values.rc);
  SetText(Societe_tbl, "MF", values.mf);
  SetText(Societe_tbl, "AI", values.ai);
  SetText(Societe_tbl, "NIF", values.nif);
  SetText(Societe_tbl, "NIS", values.nis);
  SetText(Societe_tbl, "CapitalS", values.capital_s);
  observer.Progress(kSocieteSet);
  observer.Progress(kSocieteSetAfter);

  Config_tbl.Post();
  Societe_tbl.Post();
  Config_tbl.Close();
  Societe_tbl.Close();
  observer.Progress(kRecorded);
}

void TInstallation::WriteRegistry(const std::string& path) {
  std::optional<platform::TRegistryKey> key =
      platform::TRegistryKey::OpenOrCreate(platform::TRegistryRoot::LocalMachine, kRegistryKey);
  if (!key.has_value()) {
    return;  // a key that cannot be opened is passed over without a word
  }
  key->WriteString("ZLMC Application", "Quorvex_Plus");
  key->WriteString("ZLMC Version", "5.4");
  key->WriteString("ZLMC Build", "1");
  key->WriteString("ZLMC Path", RecordedAppPath(path));
}

}  // namespace app
