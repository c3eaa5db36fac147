#pragma once
// How dbtool ends a command that cannot go on, and its exit codes: 0 everything worked, 1
// some records failed or the file is damaged, 2 the input could not be opened or the usage is
// wrong.

#include <string>

#include "platform/code_page.h"
#include "platform/error.h"

namespace dbtool {

constexpr int kExitOk = 0;
constexpr int kExitSomeFailed = 1;
constexpr int kExitCannotOpen = 2;

// Every text the tool prints is UTF-8. The engines' messages are Windows-1252 (they quote
// names and stored texts as the file holds them) and are converted where they are printed;
// the tool's own messages quote the command line and the JSON input, which are UTF-8 already.
inline std::string EngineText(const platform::EError& error) {
  return platform::AnsiToUtf8(error.what());
}

// A usage error: exit 2 with the message and the usage text.
class EUsage final : public platform::EError {
 public:
  explicit EUsage(const std::string& message) : EError(message) {}
};

// The input cannot be opened or read as a database: exit 2. Its text is UTF-8, ready to print.
class ECannotOpen final : public platform::EError {
 public:
  explicit ECannotOpen(const std::string& message) : EError(message) {}
};

}  // namespace dbtool
