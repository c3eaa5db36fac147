/*
 * Terminal versions of the program's dialogs: each writes its text to standard error, converted to
 * UTF-8, and reads the answer as one line of standard input. MessageBox numbers the buttons and
 * asks again until a number in range arrives. InputQuery and Login read one line, with echo off
 * while hide_input_ is set, and convert it back. End of input gives None or false.
 */
#include "platform/terminal.h"

#include <cstdio>
#include <iostream>

#include "platform/code_page.h"
#include "platform/console.h"

namespace platform {
namespace {

// The label in the numbered list. None, or a value the switch does not name, gives an empty label.
const char* ButtonText(TDialogButton button) {
  switch (button) {
    case TDialogButton::Ok:
      return "OK";
    case TDialogButton::Cancel:
      return "Cancel";
    case TDialogButton::Yes:
      return "Yes";
    case TDialogButton::No:
      return "No";
    case TDialogButton::Abort:
      return "Abort";
    case TDialogButton::Retry:
      return "Retry";
    case TDialogButton::Ignore:
      return "Ignore";
    case TDialogButton::YesToAll:
      return "Yes to All";
    case TDialogButton::NoToAll:
      return "No to All";
    case TDialogButton::None:
      break;
  }
  return "";
}

// Echo off on a terminal standard input for the life of the guard.
class TEchoOffGuard final {
 public:
  // Active only when hiding was asked and TurnEchoOff succeeded, so the destructor never restores
  // a mode it did not change.
  explicit TEchoOffGuard(bool active) : active_(active && TurnEchoOff()) {}
  ~TEchoOffGuard() {
    if (active_) {
      RestoreEcho();
      // The Enter typed with echo off did not show, so a newline keeps the next output on its own
      // line.
      std::cerr << '\n';
    }
  }
  TEchoOffGuard(const TEchoOffGuard&) = delete;
  TEchoOffGuard& operator=(const TEchoOffGuard&) = delete;

 private:
  bool active_;
};

bool ReadLine(std::string& line, bool hide) {
  TEchoOffGuard guard(hide);
  return static_cast<bool>(std::getline(std::cin, line));
}

}  // namespace

TDialogButton TTerminalDialogs::MessageBox(const TMessageBoxRequest& request) {
  std::cerr << AnsiToUtf8(request.text) << '\n';
  for (std::size_t i = 0; i < request.buttons.size(); ++i) {
    std::cerr << "  " << i + 1 << ") " << ButtonText(request.buttons[i]) << '\n';
  }
  while (true) {
    std::cerr << "Choice: " << std::flush;
    std::string line;
    if (!ReadLine(line, false)) {
      return TDialogButton::None;
    }
    try {
      // Leading spaces are skipped, leading digits decide and trailing text is ignored, so "2x"
      // picks the second button. Text with no digits throws and is asked again.
      const std::size_t choice = std::stoul(line);
      if (choice >= 1 && choice <= request.buttons.size()) {
        return request.buttons[choice - 1];
      }
    } catch (const std::exception&) {
      // not a number: ask again
    }
  }
}

bool TTerminalDialogs::InputQuery(const std::string& caption, const std::string& prompt,
                                  std::string& value) {
  std::cerr << AnsiToUtf8(caption) << " - " << AnsiToUtf8(prompt) << std::flush;
  std::string line;
  if (!ReadLine(line, hide_input_)) {
    return false;
  }
  value = Utf8ToAnsi(line);
  return true;
}

bool TTerminalDialogs::Login(const std::string& database_name, std::string& password) {
  return InputQuery(database_name, "Password: ", password);
}

}  // namespace platform
