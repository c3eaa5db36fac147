#pragma once
// The installation procedure behind the parameters page's "&Installer" button: it checks the
// chosen path, asks for confirmation, looks for an earlier installation and for the package,
// then (committed from there on) unpacks the package into the installation root, turns the
// template data file into this year's, creates the six shortcuts, records the installation
// in the installed database, and writes the registry values. It knows no widgets: the page
// hands it the typed values and an observer for the progress bar and the commit point, so
// the wizard, the unattended mode and the tests run the very same steps.

#include <string>

#include "app/install_record.h"
#include "archive/zip_archiver.h"
#include "platform/dialogs.h"
#include "platform/error.h"

namespace app {

// The values of the parameters page, as Windows-1252 texts exactly as typed.
struct TInstallValues {
  std::string path;  // P: the folder picker's text, used unchanged
  std::string societe;
  std::string activite;
  std::string adresse;
  std::string tel;
  std::string fax;
  std::string email;
  std::string url;
  std::string licence;
  std::string cbank;
  std::string rc;
  std::string mf;
  std::string ai;
  std::string nif;
  std::string nis;
  std::string capital_s;  // the capital's text as the numeric edit displays it
};

// What the procedure tells its host window.
class IInstallObserver {
 public:
  virtual ~IInstallObserver() = default;
  // The progress bar reads `percent` from now on; the host shows it before returning.
  virtual void Progress(int percent) = 0;
  // Work goes on between two progress values (an entry is being unpacked); the host may
  // repaint, but must not let the operator act.
  virtual void Working() {}
  // The point of no return: the previous and next buttons go disabled and the quit button
  // reads "&Terminer".
  virtual void Committed() = 0;
};

enum class TInstallOutcome {
  Stopped,    // an orderly stop before the commit point: nothing was changed
  Installed,  // every step done; the host hands over to the finish page
};

// Raised by the procedure itself after the commit point, when the package could not be
// unpacked whole.
class EInstallError final : public platform::EError {
 public:
  explicit EInstallError(const std::string& message) : EError(message) {}
};

// The fixed names of the installation.
inline constexpr char kPackageFileName[] = "zmipkg_Quorvex_Plus_5.4_B1_15-12-2015.zmp";
inline constexpr char kPackagePassword[] = "quaspel";
inline constexpr char kDatabasePassword[] = "zapto";
inline constexpr char kRootTail[] = "\\ZELMORIC\\Quorvex_Plus";
inline constexpr char kDatabaseTail[] = "\\ZELMORIC\\Quorvex_Plus\\scg.zmc";
inline constexpr char kRegistryKey[] = "\\SOFTWARE\\Software ZELMORIC\\";

// The procedure's four boxes: captions and texts, written here in UTF-8 and shown in the
// ANSI code page like every text the dialogs get. The package-missing text is followed by
// the publisher's home page, "/" and a blank.
inline constexpr char kErrorCaption[] = "Erreur d'installation";
inline constexpr char kConfirmCaption[] = "Confirmation de l'installation";
inline constexpr char kPathMissingText[] =
    "Attention, le chemin d'installation choisis n'existe pas. Veuillez SVP faire choisir un "
    "chemin existant ?";
inline constexpr char kConfirmText[] =
    "Etes vous sur de vouloir installer l'application utilisant ces informations ?";
inline constexpr char kEarlierInstallText[] =
    "Attention, Une installation de cette application a été détectée dans le chemin choisi. "
    "Voulez vous écraser cette installation et la remplacer par cette version ? (N.B: Vous "
    "risquez de perdre vos anciennes données.)";
inline constexpr char kPackageMissingText[] =
    "Attention, le package fichiers d'installation n'existe pas. Veuillez SVP contacter le "
    "support technique. ";

// The installation root R: P followed by "\ZELMORIC\Quorvex_Plus", a P that ends in "\"
// giving a doubled separator, which the file services accept.
std::string InstallRoot(const std::string& path);
// The application path that the database and the registry record: the root without the
// doubled separator of a drive root such as "D:\".
std::string RecordedAppPath(const std::string& path);
// The directory part of a shortcut target: up to and including its last "\" or ":"; empty
// when it has neither.
std::string DirectoryPart(const std::string& target);

// Owns the components the procedure drives: the archive component and the two table
// cursors of the default session. Lives as long as its page; a procedure that ended on an
// error leaves them as the error left them.
class TInstallation final {
 public:
  TInstallation();
  ~TInstallation();
  TInstallation(const TInstallation&) = delete;
  TInstallation& operator=(const TInstallation&) = delete;

  // Runs the procedure with `values`; `dialogs` shows the procedure's own four boxes (the
  // engines' prompts go through the installed dialogs, platform::Dialogs()). Returns Stopped at the
  // four orderly stops (path missing, confirmation refused, earlier installation kept, package
  // missing), having changed nothing; Installed once the registry values are written. After the
  // commit point every error of a step (the archive's, the database's, the registry's,
  // EInstallError for a package not unpacked whole) passes to the caller, what was done staying
  // done.
  TInstallOutcome Run(const TInstallValues& values, platform::IDialogs& dialogs,
                      IInstallObserver& observer);

  archive::TZipArchiver Archiver;
  TInstallTables Tables;  // Config_tbl and Societe_tbl

 private:
  // The steps after the commit point.
  void ExtractPackage(const std::string& path, IInstallObserver& observer);
  void RenameYearFile(const std::string& root);
  void CreateShortcuts(const std::string& root);
  void RecordInstallation(const TInstallValues& values, IInstallObserver& observer);
  void WriteRegistry(const std::string& path);
};

}  // namespace app
