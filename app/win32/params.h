#pragma once
// The company parameters page on Win32: the customer's company details, the folder to install
// into, and the change handlers that make the wizard apply the install-enable rule to the
// main window's "&Installer" button. The installation reports its progress on PBar.

#include <functional>
#include <map>
#include <string>

#include "app/core/install_values.h"
#include "app/win32/page.h"

namespace app {

class TFolderPicker;
class TLabelView;
class TProgressView;
class TView;

class TForm_Params final : public TPage {
 public:
  explicit TForm_Params(const TPageContext& context);

  // Every value the installation records, in Windows-1252.
  TInstallValues InstallValues() const;
  // Sets PBar to `percent` and draws it at once.
  void ShowProgress(int percent);
  // The hidden install button: runs the wizard's installation.
  void Btn_InstallClick();

  // Called each time the progress bar shows a new value; for scripted operators that
  // photograph the installation.
  std::function<void(int percent)> OnProgressShown;

  // Owned by the page's window.
  TView* GroupBox2 = nullptr;
  TLabelView* Label7 = nullptr;
  TFolderPicker* Combo_Path = nullptr;
  TProgressView* PBar = nullptr;
  HWND Btn_Install = nullptr;

  // The edit of a field by its key ("Societe", "CapitalS"); nullptr for none.
  HWND Edit(const std::string& key) const;

 protected:
  void CreateControls() override;
  void FormShow() override;
  LRESULT OnMessage(UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  // The label beside `control` (named "Label_" and the control's name after its "_"), and
  // for a mandatory field its red star ("Star_..."), kept clear of the control.
  void AddCaption(const char* control, int control_left);
  TLabelView* AddLabel(const std::wstring& text, int left, int top, bool star);

  std::map<std::string, HWND> edits_;  // by field key; owned by the page's window
};

}  // namespace app
