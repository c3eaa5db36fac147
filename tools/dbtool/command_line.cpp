/*
 * Splits a command's arguments into positional ones and options, checking each --option against
 * the lists that command allows. NeedPositional then checks the count.
 */
#include "tools/dbtool/command_line.h"

#include <algorithm>

#include "tools/dbtool/tool_errors.h"

namespace dbtool {

TArgs ParseArgs(const std::vector<std::string>& args, const std::vector<std::string>& valued,
                const std::vector<std::string>& flags) {
  TArgs parsed;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Only a "--" prefix marks an option, so "-x" is positional. A repeated option is stored
    // twice, and Option returns the first one.
    if (arg.rfind("--", 0) != 0) {
      parsed.positional.push_back(arg);
      continue;
    }
    if (std::find(flags.begin(), flags.end(), arg) != flags.end()) {
      parsed.options.emplace_back(arg, "");
    } else if (std::find(valued.begin(), valued.end(), arg) != valued.end()) {
      if (i + 1 >= args.size()) {
        throw EUsage(arg + " needs a value");
      }
      parsed.options.emplace_back(arg, args[++i]);
    } else {
      throw EUsage("unknown option " + arg);
    }
  }
  return parsed;
}

void NeedPositional(const TArgs& args, std::size_t count) {
  if (args.positional.size() != count) {
    throw EUsage("wrong number of arguments");
  }
}

}  // namespace dbtool
