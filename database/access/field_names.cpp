/*
 * Splits a list at each ";" and trims spaces from both ends of each piece, keeping empty pieces in
 * place: " a ;;b" gives "a", "", "b".
 */
#include "database/access/field_names.h"

namespace database::access {

std::vector<std::string> SplitFieldNames(const std::string& names) {
  std::vector<std::string> result;
  std::size_t start = 0;
  // Runs once more when start equals the size, so an empty input or a trailing ";" yields a final
  // empty name.
  while (start <= names.size()) {
    std::size_t end = names.find(';', start);
    if (end == std::string::npos) {
      end = names.size();
    }
    const std::string name = names.substr(start, end - start);
    const std::size_t first = name.find_first_not_of(' ');
    const std::size_t last = name.find_last_not_of(' ');
    result.push_back(first == std::string::npos ? std::string{}
                                                : name.substr(first, last - first + 1));
    start = end + 1;
  }
  return result;
}

}  // namespace database::access
