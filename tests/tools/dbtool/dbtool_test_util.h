#pragma once
// dbtool run in the test's process on files in a per-test temporary folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tools/dbtool/db_tool.h"

namespace dbtool::test {

// What one run gave: its exit code and what it printed.
struct TRun {
  int code;
  std::string out;
  std::string err;
};

class TDbToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ =
        std::filesystem::temp_directory_path() /
        ("qv_dbtool_" +
         std::string(::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name()) +
         "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    // Windows deletes no read-only file: what a test made read-only gets its right back.
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_, error)) {
      std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_write,
                                   std::filesystem::perm_options::add, error);
    }
    std::filesystem::remove_all(dir_);
  }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  // Runs dbtool with `args` (the command first) and `input` on its standard input;
  // `show_progress` as when its standard error is a terminal.
  static TRun Run(std::vector<std::string> args, const std::string& input = {},
                  bool show_progress = false) {
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    const int code = RunDbTool(args, in, out, err, show_progress);
    return TRun{code, out.str(), err.str()};
  }

  std::filesystem::path dir_;
};

}  // namespace dbtool::test
