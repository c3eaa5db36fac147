#pragma once
// Known-answer vectors kept as data: a file under tests/data/ of "Key = HEX", "In = HEX" and
// "Out = HEX" lines, one case per Out line, with "#" comments and blank lines between.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace crypto_test {

struct TVectorCase {
  std::string key;  // hexadecimal; may be empty
  std::string in;
  std::string out;
  int line = 0;  // of the Out line, for the trace
};

// The cases of tests/data/`name`; fails the test when the file is missing or a line is not
// of the form above.
inline std::vector<TVectorCase> ReadVectorFile(const std::string& name) {
  const std::string path = std::string(QV_TEST_DATA_DIR) + "/" + name;
  std::ifstream in(path);
  EXPECT_TRUE(in) << "cannot read " << path;
  std::vector<TVectorCase> cases;
  TVectorCase current;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (line.empty() || line[0] == '#') {
      continue;
    }
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) {
      ADD_FAILURE() << path << ":" << number << ": not NAME = HEX";
      continue;
    }
    std::string field = line.substr(0, equals);
    std::string value = line.substr(equals + 1);
    field.erase(field.find_last_not_of(' ') + 1);
    value.erase(0, value.find_first_not_of(' ') == std::string::npos
                       ? value.size()
                       : value.find_first_not_of(' '));
    if (field == "Key") {
      current.key = value;
    } else if (field == "In") {
      current.in = value;
    } else if (field == "Out") {
      current.out = value;
      current.line = number;
      cases.push_back(current);
      current = TVectorCase{};
    } else {
      ADD_FAILURE() << path << ":" << number << ": unknown field " << field;
    }
  }
  EXPECT_FALSE(cases.empty()) << path;
  return cases;
}

}  // namespace crypto_test
