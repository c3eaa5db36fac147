#pragma once
// The company parameters page: the customer's company details, the folder to install into,
// and the rule that enables the main window's "&Installer" button. The installation
// procedure runs from this page and reports its progress on PBar.

#include <functional>

#include "app/core/install.h"
#include "app/core/install_values.h"
#include "app/qt/page.h"

class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace app {

class TBlinkLabel;
struct TControlDef;
class TFolderPicker;
class TFramedEdit;
class TNumericEdit;

class TForm_Params final : public TPage {
  Q_OBJECT

 public:
  explicit TForm_Params(QWidget* parent = nullptr);

  ~TForm_Params() override;

  // The hidden install button: runs the wizard's installation (TWizard::Install), which the
  // main window's next button also runs on this page.
  void Btn_InstallClick();

  // Every value the installation records, in Windows-1252.
  TInstallValues InstallValues() const;

  // The procedure with the page's archive and table components (Archiver, Config_tbl,
  // Societe_tbl): the wizard's, made anew for each parameters page. Needs the main window.
  TInstallation& Installation();
  // Sets PBar to `percent` and repaints it at once, letting the window repaint meanwhile but
  // taking no input.
  void ShowProgress(int percent);

  // Called each time the progress bar has been repainted with a new value; for scripted
  // operators that photograph the installation.
  std::function<void(int percent)> OnProgressShown;

  // Every control below is owned by the form (through GroupBox2).
  QGroupBox* GroupBox2;
  QLabel* Label1;
  TBlinkLabel* Label7;
  TFramedEdit* Edit_Societe;
  TFramedEdit* Edit_Activite;
  TFramedEdit* Edit_Adresse;
  TFramedEdit* Edit_Tel;
  TFramedEdit* Edit_Fax;
  TFramedEdit* Edit_Email;
  TFramedEdit* Edit_URL;
  TFramedEdit* Edit_Licence;
  TFramedEdit* Edit_CBank;
  TFramedEdit* Edit_RC;
  TFramedEdit* Edit_MF;
  TFramedEdit* Edit_AI;
  TFramedEdit* Edit_NIF;
  TFramedEdit* Edit_NIS;
  TNumericEdit* Edit_CapitalS;
  TFolderPicker* Combo_Path;
  QProgressBar* PBar;
  QPushButton* Btn_Install;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FormShow();
  void Edit_SocieteChange();
  void Edit_ActiviteChange();
  void Edit_AdresseChange();
  void Edit_TelChange();
  void Edit_LicenceChange();
  void Combo_PathPropertiesChange();
  // Tells the wizard that a field changed: the next button follows the install-enable rule.
  void ApplyInstallEnableRule();

  // The framed edit `control` ("Edit_Societe") with its label ("Label_Societe") and, for a
  // mandatory field, its red star ("Star_Societe"); its maximum length is its field's
  // (kParamFields).
  TFramedEdit* AddEdit(const TControlDef& control);
  // The label beside `control` (ParamsPageCaptions), named "Label_" and the control's name
  // after its "Edit_" or "Combo_".
  QLabel* AddCaption(const char* control);
  QLabel* AddLabel(const QString& text, QPoint pos);
  QLabel* AddStar(QPoint pos);
  // Keeps a label and its star clear of the edit that starts at `edit_left`: the star goes
  // at its own place or right after the label's measured text, whichever is further right,
  // and the label moves left when the two would run into the edit.
  void PlaceBeside(QLabel* caption, QLabel* star, int edit_left);
};

}  // namespace app
