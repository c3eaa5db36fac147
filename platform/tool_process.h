#pragma once
// What the main() of a command-line tool needs from the host: its arguments as UTF-8 texts,
// its standard streams carrying bytes as they are, and a file-size limit reported as a failed
// write rather than ending the process.

#include <string>
#include <vector>

namespace platform {

// Call first thing in main().
void PrepareToolProcess();

// The arguments after the program name, in UTF-8.
std::vector<std::string> ToolArguments(int argc, char** argv);

}  // namespace platform
