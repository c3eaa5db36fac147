#include "platform/file_system.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/error.h"
#include "platform/windows_path.h"
#include "tests/platform/temp_windows_root.h"

namespace {

namespace fs = std::filesystem;
using TFileSystemTest = TTempWindowsRoot;
using platform::TSpecialFolder;

TEST_F(TFileSystemTest, SpecialFoldersAreCreatedUnderDriveC) {
  const char* saved_user = std::getenv("USER");
  const std::string user = saved_user != nullptr ? saved_user : "";
  ::setenv("USER", "alice", 1);
  struct TCase {
    TSpecialFolder folder;
    const char* below_drive_c;
  };
  const TCase cases[] = {
      {TSpecialFolder::Desktop, "users/alice/Desktop"},
      {TSpecialFolder::Programs,
       "users/alice/AppData/Roaming/Microsoft/Windows/Start Menu/Programs"},
      {TSpecialFolder::CommonPrograms, "ProgramData/Microsoft/Windows/Start Menu/Programs"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.below_drive_c);
    EXPECT_EQ(platform::SpecialFolder(c.folder), platform::SpecialFolderPath(c.folder));
    EXPECT_TRUE(fs::is_directory(fs::path(Prefix()) / "drive_c" / c.below_drive_c));
    // A second call finds the folder there and gives the same path.
    EXPECT_EQ(platform::SpecialFolder(c.folder), platform::SpecialFolderPath(c.folder));
  }
  if (saved_user != nullptr) {
    ::setenv("USER", user.c_str(), 1);
  } else {
    ::unsetenv("USER");
  }
}

// Restores the process's current folder when the test leaves.
class TCurrentDirectoryGuard final {
 public:
  TCurrentDirectoryGuard() : saved_(fs::current_path()) {}
  ~TCurrentDirectoryGuard() { fs::current_path(saved_); }
  TCurrentDirectoryGuard(const TCurrentDirectoryGuard&) = delete;
  TCurrentDirectoryGuard& operator=(const TCurrentDirectoryGuard&) = delete;

 private:
  fs::path saved_;
};

TEST_F(TFileSystemTest, CurrentDirectoryIsTheHostFolderInWindows1252) {
  const TCurrentDirectoryGuard guard;
  const fs::path accented = base_ / "Soci\xC3\xA9t\xC3\xA9 \xE2\x82\xAC";  // UTF-8 on the host
  fs::create_directories(accented);
  fs::current_path(accented);
  const std::string expected = base_.string() + "/Soci\xE9t\xE9 \x80";
  EXPECT_EQ(platform::CurrentDirectory(), expected);
  // As the installation joins it with a file name, the engine path finds the file.
  std::ofstream(accented / "package.zmp") << "x";
  EXPECT_TRUE(platform::FileExists(platform::CurrentDirectory() + "\\package.zmp"));

  fs::current_path("/");
  EXPECT_EQ(platform::CurrentDirectory(), "/");

  // Names an engine path cannot hold: a CJK ideograph (not in Windows-1252), a backslash
  // (a separator to the engines).
  for (const char* name : {"\xE6\xBC\xA2", "a\\b"}) {
    SCOPED_TRACE(name);
    fs::create_directories(base_ / name);
    fs::current_path(base_ / name);
    EXPECT_THROW(platform::CurrentDirectory(), platform::EPlatformError);
  }
}

}  // namespace
