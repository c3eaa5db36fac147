#pragma once
// The dialogs of the engines and the wizard on Win32: message boxes are the system's own
// (MessageBoxW, or a task dialog for a set of buttons a message box does not have, such as
// the archive's "Oui pour tout"); the text input and the database login are small modal
// dialogs made in memory. Texts come in Windows-1252; the captions of the buttons are the
// system's, French on a French Windows. Window thread only.

#include "platform/dialogs.h"

namespace app {

class TWin32Dialogs final : public platform::IDialogs {
 public:
  platform::TDialogButton MessageBox(const platform::TMessageBoxRequest& request) override;
  bool InputQuery(const std::string& caption, const std::string& prompt,
                  std::string& value) override;
  bool Login(const std::string& database_name, std::string& password) override;
};

}  // namespace app
