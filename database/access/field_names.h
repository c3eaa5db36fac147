#pragma once
// Lists of field names as the cursor's operations take them: names separated by ";", blanks
// around each name removed.

#include <string>
#include <vector>

namespace database::access {

std::vector<std::string> SplitFieldNames(const std::string& names);

}  // namespace database::access
