#pragma once
// The host's side of the terminal dialogs: turning the echo of typed characters off and on.
// (Whether the standard streams are terminals is in terminal.h.)

namespace platform {

// Turns echo off on a terminal standard input; false (and nothing done) when standard input is
// not a terminal or the host refuses.
bool TurnEchoOff();
// Turns echo back on after TurnEchoOff returned true.
void RestoreEcho();

}  // namespace platform
