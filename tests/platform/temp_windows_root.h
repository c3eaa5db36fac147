/*
 * SetUp makes one folder per test under the system temporary directory, with prefix and home
 * subfolders, records whether WINEPREFIX and HOME were set and to what, and then points them at
 * those subfolders. TearDown restores both variables and removes the folder. Prefix, Home and the
 * protected base_ let derived tests build paths inside it.
 */
#pragma once
// A test fixture that points WINEPREFIX and HOME at a fresh temporary folder for one test,
// so that the Windows root W and drive D: lie in it, and restores both afterwards.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

class TTempWindowsRoot : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id together with the suite and test names gives each test, and each test process
    // running at the same time, its own folder.
    base_ = std::filesystem::temp_directory_path() /
            ("qv_winroot_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears anything an earlier run with the same pid and names may have left, so each test
    // starts from empty folders.
    std::filesystem::remove_all(base_);
    std::filesystem::create_directories(base_ / "prefix");
    std::filesystem::create_directories(base_ / "home");
    // Must run before the setenv calls below, or the saved values would be the test's own folders.
    Save("WINEPREFIX", saved_prefix_, had_prefix_);
    Save("HOME", saved_home_, had_home_);
    ::setenv("WINEPREFIX", Prefix().c_str(), 1);
    ::setenv("HOME", Home().c_str(), 1);
  }
  void TearDown() override {
    Restore("WINEPREFIX", saved_prefix_, had_prefix_);
    Restore("HOME", saved_home_, had_home_);
    // The error_code overload keeps a failed removal from throwing out of TearDown.
    std::error_code ignored;
    std::filesystem::remove_all(base_, ignored);
  }
  std::string Prefix() const { return (base_ / "prefix").string(); }
  std::string Home() const { return (base_ / "home").string(); }

  std::filesystem::path base_;

 private:
  // had tells an unset variable from one set to empty, so Restore can unset a variable that was
  // absent instead of leaving it set to an empty string.
  static void Save(const char* name, std::string& value, bool& had) {
    const char* v = std::getenv(name);
    had = v != nullptr;
    value = had ? v : "";
  }
  static void Restore(const char* name, const std::string& value, bool had) {
    if (had) {
      ::setenv(name, value.c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }
  std::string saved_prefix_, saved_home_;
  bool had_prefix_ = false, had_home_ = false;
};
