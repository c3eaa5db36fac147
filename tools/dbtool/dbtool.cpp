// dbtool: create, inspect, dump, insert into, update, delete from and check database files. The commands live in
// tools/dbtool/db_tool.cpp.

#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "platform/dialogs.h"
#include "platform/terminal.h"
#include "platform/tool_process.h"
#include "tools/dbtool/db_tool.h"

int main(int argc, char** argv) {
  platform::PrepareToolProcess();
  // The login dialog asks on the terminal when standard input is one. Otherwise the default
  // dialogs dismiss it, so a missing password ends the command instead of waiting for input.
  platform::TTerminalDialogs dialogs;
  std::optional<platform::TDialogsGuard> guard;
  if (platform::StdinIsTerminal()) {
    guard.emplace(dialogs);
  }
  try {
    const std::vector<std::string> args = platform::ToolArguments(argc, argv);
    return dbtool::RunDbTool(args, std::cin, std::cout, std::cerr,
                             platform::StderrIsTerminal());
  } catch (...) {
    // RunDbTool settles every error; this is the last word for what it could not (such as
    // memory exhausted while printing one), so that the tool never aborts.
    std::cerr << "dbtool: internal error\n";
    return 2;
  }
}
