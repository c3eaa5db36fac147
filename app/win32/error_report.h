#pragma once
// The default error report of the wizard's Win32 window: an error that escapes the handling of
// a message is shown in a message box with its text, and the program goes on. The silent
// abort (a cancelled login) shows nothing.

#include <exception>

namespace app {

void ShowException(const std::exception& error);

}  // namespace app
