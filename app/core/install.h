#pragma once
// The installation procedure behind the parameters page's "&Installer" button: it checks the
// chosen path, asks for confirmation, looks for an earlier installation and for the package,
// then (committed from there on) unpacks the package into the installation root, turns the
// template data file into this year's, creates the six shortcuts, records the installation
// in the installed database, and writes the registry values. It knows no widgets: the page
// hands it the typed values and an observer for the progress bar and the commit point, so
// the wizard, the unattended mode and the tests run the very same steps.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/core/install_error.h"
#include "app/core/install_journal.h"
#include "app/core/install_layout.h"
#include "app/core/install_record.h"
#include "app/core/install_values.h"
#include "archive/zip_archiver.h"
#include "platform/dialogs.h"
#include "platform/error.h"
#include "platform/local_time.h"

namespace app {

// What the procedure tells its host window.
class IInstallObserver {
 public:
  virtual ~IInstallObserver() = default;
  // The progress bar reads `percent` from now on; the host shows it before returning.
  virtual void Progress(int percent) = 0;
  // Work goes on between two progress values (an entry is being unpacked); the host may
  // repaint, but must not let the operator act.
  virtual void Working() {}
  // An earlier installation found at the path is replaced, as the policy said, unasked.
  virtual void ReplacingEarlierInstallation() {}
  // The point of no return: the previous and next buttons go disabled and the quit button
  // reads "&Terminer".
  virtual void Committed() = 0;
};

// How the procedure settles its two questions before the commit point: in a box the operator
// answers (the wizard), or as decided beforehand (an unattended run).
struct TInstallPolicy {
  enum class TEarlier : std::uint8_t {
    Ask,      // in the box "Une installation ... a été détectée"
    Replace,  // replaced without a question
    Keep,     // kept: an orderly stop, as when the operator declines
  };
  bool ask_confirmation = true;  // false: the confirmation is implied
  TEarlier earlier_installation = TEarlier::Ask;
};

// The four orderly stops before the commit point.
enum class TStopReason : std::uint8_t {
  None,
  PathMissing,
  NotConfirmed,
  EarlierInstallationKept,
  PackageMissing,
  PreflightFailed,  // the installation could not go through: the package, a folder, the disk
  ValueTooLong,     // a value longer than the database field that stores it
};

enum class TInstallOutcome {
  Stopped,    // an orderly stop before the commit point: nothing was changed
  Installed,  // every step done; the host hands over to the finish page
};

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

class TUninstallRecordWriter;

// Where the committed steps tell of a change: the uninstall record hears of it before it is
// made (so that a stopped run leaves nothing it does not name), the log once it is made.
struct TChanges {
  TUninstallRecordWriter& record;  // not owned; outlives the steps
  IInstallJournal& log;            // not owned; outlives the steps
};

// Owns the components the procedure drives: the archive component and the two table
// cursors of the default session. Lives as long as its page; a procedure that ended on an
// error leaves them as the error left them.
class TInstallation final {
 public:
  TInstallation();
  ~TInstallation();
  TInstallation(const TInstallation&) = delete;
  TInstallation& operator=(const TInstallation&) = delete;

  // The checks before the commit point, with their boxes: the path is a folder (an absolute
  // drive path, taken in its normal form as the disk spells it), the confirmation, an earlier
  // installation, the package in the current folder, then every check of the preflight
  // (preflight.h), whose reason is shown in an error box. False at an orderly stop. Changes
  // nothing.
  bool Check(const TInstallValues& values, platform::IDialogs& dialogs,
             IInstallObserver* observer = nullptr);

  // Runs the procedure with `values`; `dialogs` shows the procedure's own four boxes (the
  // engines' prompts go through the installed dialogs, platform::Dialogs()). Returns Stopped at the
  // four orderly stops (path missing, confirmation refused, earlier installation kept, package
  // missing), having changed nothing; Installed once the registry values are written. After the
  // commit point every error of a step (the archive's, the database's, the registry's,
  // EInstallError for a package not unpacked whole) passes to the caller, what was done staying
  // done and both tables closed. Every change goes to the log (InstallLog()) and to the
  // uninstall record in R; an error ends the log with its text.
  TInstallOutcome Run(const TInstallValues& values, platform::IDialogs& dialogs,
                      IInstallObserver& observer);

  // Why the last Check or Run stopped before the commit point, and the text of its box (shown,
  // or passed over by the policy), in UTF-8; None and empty when it did not stop.
  TStopReason StopReason() const { return stop_reason_; }
  const std::string& StopText() const { return stop_text_; }
  // After a Check that passed: P in the form every step writes, and whether an earlier
  // installation is replaced (its user's data then copied into BackUp\ first).
  const std::string& Path() const { return path_; }
  bool Replacing() const { return replacing_; }
  // What the last Check's preflight found the installation would pass over without failing.
  const std::vector<std::string>& PreflightNotes() const { return preflight_notes_; }

  archive::TZipArchiver Archiver;
  TInstallTables Tables;  // Config_tbl and Societe_tbl
  TInstallPolicy Policy;
  // The local date and time. Check reads it once, and the installation it admits works with
  // that reading, so that the preflight, the year file, the financial year and the
  // installation's date and time all agree.
  std::function<platform::TLocalDateTime()> Clock = platform::LocalNow;

 private:
  // The steps after the commit point.
  void CreateRoot(const std::string& root, TChanges& changes);
  void BackUpUserData(const std::string& root, const platform::TLocalDateTime& now,
                      TChanges& changes);
  void ExtractPackage(const std::string& path, IInstallObserver& observer, TChanges& changes);
  void RenameYearFile(const std::string& root, int year, TChanges& changes);
  void CreateShortcuts(const std::string& root, TChanges& changes);
  void WriteRegistry(const std::string& path, TChanges& changes);
  // Creates `path` with every missing folder of its chain; its result is ignored, as the
  // installation's folder creations are: what fails shows later, with its reason.
  static void MakeFolders(const std::string& path, TChanges& changes);
  // Records an orderly stop; returns false for the caller to return.
  bool Stop(TStopReason reason, std::string text);
  // Shows `ansi_text` in an error box and records the stop.
  bool Refuse(platform::IDialogs& dialogs, const std::string& ansi_text, TStopReason reason);

  TStopReason stop_reason_ = TStopReason::None;
  std::string stop_text_;
  std::string path_;
  bool replacing_ = false;
  platform::TLocalDateTime checked_at_{};  // the clock's reading of the last Check
  std::vector<std::string> preflight_notes_;
};

}  // namespace app
