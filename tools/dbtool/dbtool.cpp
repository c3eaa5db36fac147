// dbtool: create, inspect, dump, insert into and check database files. The commands live in
// tools/dbtool/db_tool.cpp.

#include <csignal>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "platform/dialogs.h"
#include "platform/terminal.h"
#include "tools/dbtool/db_tool.h"

int main(int argc, char** argv) {
  // A file-size limit then fails the write that crosses it, which the tool reports and cleans
  // up after, instead of killing the process half-way through a file.
  std::signal(SIGXFSZ, SIG_IGN);
  // The login dialog asks on the terminal when standard input is one. Otherwise the default
  // dialogs dismiss it, so a missing password ends the command instead of waiting for input.
  platform::TTerminalDialogs dialogs;
  std::optional<platform::TDialogsGuard> guard;
  if (platform::StdinIsTerminal()) {
    guard.emplace(dialogs);
  }
  try {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return dbtool::RunDbTool(args, std::cin, std::cout, std::cerr);
  } catch (...) {
    // RunDbTool settles every error; this is the last word for what it could not (such as
    // memory exhausted while printing one), so that the tool never aborts.
    std::cerr << "dbtool: internal error\n";
    return 2;
  }
}
