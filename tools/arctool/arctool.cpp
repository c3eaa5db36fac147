// arctool: lists, extracts and tests ZIP archives with the installer's archive component.
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "platform/terminal.h"
#include "platform/tool_process.h"
#include "tools/arctool/arc_tool.h"

int main(int argc, char** argv) {
  platform::PrepareToolProcess();
  std::ios::sync_with_stdio(false);
  platform::TTerminalDialogs dialogs;
  platform::TDialogsGuard guard(dialogs);
  try {
    const std::vector<std::string> args = platform::ToolArguments(argc, argv);
    return arctool::RunArcTool(args, std::cout, std::cerr,
                               {platform::StdinIsTerminal(), platform::StderrIsTerminal()});
  } catch (const std::exception& error) {
    // The tool settles the archive's and the host's errors itself; anything else still ends
    // in one line and a status, never in an abort.
    std::cerr << "arctool: " << error.what() << '\n';
    return 2;
  }
}
