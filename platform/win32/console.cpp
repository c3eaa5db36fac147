#include "platform/console.h"

#include "platform/terminal.h"
#include "platform/win32/windows_api.h"

namespace platform {
namespace {

DWORD g_saved_mode = 0;  // the console input mode before TurnEchoOff

// A console, not merely a character device: the runtime's isatty also says yes for NUL and
// serial ports, where nobody answers a prompt.
bool IsConsole(DWORD which) {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(which), &mode) != 0;
}

}  // namespace

bool StdinIsTerminal() {
  return IsConsole(STD_INPUT_HANDLE);
}

bool StderrIsTerminal() {
  return IsConsole(STD_ERROR_HANDLE);
}

bool TurnEchoOff() {
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  if (!GetConsoleMode(input, &g_saved_mode)) {
    return false;
  }
  return SetConsoleMode(input, g_saved_mode & ~static_cast<DWORD>(ENABLE_ECHO_INPUT)) != 0;
}

void RestoreEcho() {
  SetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), g_saved_mode);
}

}  // namespace platform
