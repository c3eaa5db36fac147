#pragma once
// The wizard's default error report, whatever window shows it: an error that escapes the
// handling of an event is shown in a message box with its text (platform::Dialogs()), and the
// program goes on. The silent abort (a cancelled login) shows nothing.

#include <exception>

namespace app {

void ShowException(const std::exception& error);

}  // namespace app
