#include "platform/tool_process.h"

#include <csignal>

namespace platform {

void PrepareToolProcess() {
  // A file-size limit then fails the write that crosses it, which the tools report and clean
  // up after, instead of killing the process half-way through a file.
  std::signal(SIGXFSZ, SIG_IGN);
}

std::vector<std::string> ToolArguments(int argc, char** argv) {
  return std::vector<std::string>(argv + 1, argv + argc);  // the host's arguments are UTF-8
}

}  // namespace platform
