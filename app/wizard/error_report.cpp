#include "app/wizard/error_report.h"

#include "database/storage/database_error.h"
#include "platform/dialogs.h"

namespace app {

void ShowException(const std::exception& error) {
  if (dynamic_cast<const database::storage::EAbort*>(&error) != nullptr) {
    return;  // the silent kind: the operation ends without a word
  }
  platform::TMessageBoxRequest request;
  request.text = error.what();
  request.icon = platform::TDialogIcon::Error;
  request.buttons = {platform::TDialogButton::Ok};
  request.default_button = platform::TDialogButton::Ok;
  platform::Dialogs().MessageBox(request);
}

}  // namespace app
