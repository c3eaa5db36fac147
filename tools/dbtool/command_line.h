#pragma once
// dbtool's command line: positional arguments and the options a command takes, "--name
// value" pairs and flags.

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace dbtool {

// Parsed options: positional arguments and --name value pairs (flags have no value).
struct TArgs {
  std::vector<std::string> positional;
  std::vector<std::pair<std::string, std::string>> options;

  std::optional<std::string> Option(const std::string& name) const {
    for (const auto& [key, value] : options) {
      if (key == name) {
        return value;
      }
    }
    return std::nullopt;
  }
  bool Flag(const std::string& name) const { return Option(name).has_value(); }
};

// Parses `args` after the command (args[0]): `valued` options take the next argument, `flags`
// none. Raises EUsage for an unknown option or a missing value.
TArgs ParseArgs(const std::vector<std::string>& args, const std::vector<std::string>& valued,
                const std::vector<std::string>& flags);
// Raises EUsage unless there are exactly `count` positional arguments.
void NeedPositional(const TArgs& args, std::size_t count);

}  // namespace dbtool
