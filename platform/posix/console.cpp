#include "platform/console.h"

#include <termios.h>
#include <unistd.h>

#include "platform/terminal.h"

namespace platform {
namespace {

// The terminal's settings before TurnEchoOff: one prompt at a time hides its input.
termios g_saved{};

}  // namespace

bool StdinIsTerminal() {
  return ::isatty(STDIN_FILENO) == 1;
}

bool StderrIsTerminal() {
  return ::isatty(STDERR_FILENO) == 1;
}

bool TurnEchoOff() {
  if (::isatty(STDIN_FILENO) != 1 || ::tcgetattr(STDIN_FILENO, &g_saved) != 0) {
    return false;
  }
  termios quiet = g_saved;
  quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  return ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0;
}

void RestoreEcho() {
  ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_saved);
}

}  // namespace platform
