#include "platform/collation.h"

namespace platform {

// Hosts other than Windows compare with Windows' measured weights.
int AnsiCompareText(std::string_view a, std::string_view b, bool ignore_case) {
  return CompareByWindowsWeights(a, b, ignore_case);
}

}  // namespace platform
