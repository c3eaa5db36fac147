/*
 * Within the temporary Windows root fixture, checks how Windows-form paths map to host paths and
 * back. The cases cover which drive letter maps where, how a dosdevices entry overrides the
 * default, how Windows-1252 names become UTF-8, where the root lies when WINEPREFIX is unset, and
 * how the file services accept Windows-form paths. Unless dosdevices says otherwise, D: is
 * expected under HOME and C: under the prefix's drive_c.
 */
#include "platform/windows_path.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/error.h"
#include "platform/file.h"
#include "platform/file_system.h"
#include "tests/platform/temp_windows_root.h"

namespace {

namespace fs = std::filesystem;

using WindowsPathTest = TTempWindowsRoot;

TEST_F(WindowsPathTest, MapsDrivesWithoutDosDevices) {
  struct TCase {
    std::string windows;
    std::string host_tail;  // after the drive's host root
    char drive;
  };
  // A bare drive letter maps to the root itself, a lowercase letter or a path with no backslash
  // after the colon still lands under the root, and a path that starts with a backslash alone
  // falls on C:.
  const TCase cases[] = {
      {"D:", "", 'D'},
      {"D:\\", "/", 'D'},
      {"D:\\Apps", "/Apps", 'D'},
      {"D:\\\\ZELMORIC\\Quorvex_Plus", "//ZELMORIC/Quorvex_Plus", 'D'},
      {"d:Apps", "/Apps", 'D'},
      {"C:\\users\\x\\Desktop", "/users/x/Desktop", 'C'},
      {"\\Windows", "/Windows", 'C'},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.windows);
    const std::string root = c.drive == 'D' ? Home() : Prefix() + "/drive_c";
    EXPECT_EQ(platform::ToHostPath(c.windows), root + c.host_tail);
  }
  // A relative path gets no root; only its backslashes become slashes.
  EXPECT_EQ(platform::ToHostPath("Ex_Data\\DBEx.FDB"), "Ex_Data/DBEx.FDB");
  EXPECT_EQ(platform::ToHostPath(""), "");
}

TEST_F(WindowsPathTest, DosDevicesEntryWinsAndOtherLettersStayAbsent) {
  fs::create_directories(base_ / "prefix" / "dosdevices");
  fs::create_directories(base_ / "elsewhere");
  // A dosdevices link named for the drive takes the place of the HOME mapping for D:.
  fs::create_directory_symlink(base_ / "elsewhere", base_ / "prefix" / "dosdevices" / "d:");
  EXPECT_EQ(platform::DriveRoot('D'), Prefix() + "/dosdevices/d:");
  EXPECT_EQ(platform::ToHostPath("D:\\Apps"), Prefix() + "/dosdevices/d:/Apps");
  // A letter with no entry still maps to a lowercased dosdevices path, but nothing is created
  // there.
  EXPECT_EQ(platform::DriveRoot('q'), Prefix() + "/dosdevices/q:");
  EXPECT_FALSE(fs::exists(platform::DriveRoot('Q')));
}

TEST_F(WindowsPathTest, ConvertsWindows1252NamesToUtf8AndBack) {
  // "Société" and the euro sign (0x80 in Windows-1252, U+20AC).
  const std::string windows = "D:\\Soci\xE9t\xE9\\\x80";
  // Each Windows-1252 byte becomes its UTF-8 sequence: 0xE9 becomes C3 A9 and 0x80 becomes E2 82
  // AC.
  const std::string host = Home() + "/Soci\xC3\xA9t\xC3\xA9/\xE2\x82\xAC";
  EXPECT_EQ(platform::ToHostPath(windows), host);
  EXPECT_EQ(platform::ToWindowsPath(host, 'D'), windows);
}

TEST_F(WindowsPathTest, WindowsFormOfHostFolders) {
  EXPECT_EQ(platform::ToWindowsPath(Home(), 'D'), "D:\\");
  // The case of the drive letter and a trailing slash make no difference.
  EXPECT_EQ(platform::ToWindowsPath(Home() + "/", 'd'), "D:\\");
  EXPECT_EQ(platform::ToWindowsPath(Home() + "/Apps/Data", 'D'), "D:\\Apps\\Data");
  // Outside the drive, a prefix that is not a folder boundary, a character Windows-1252
  // lacks (a CJK ideograph): no Windows form.
  EXPECT_EQ(platform::ToWindowsPath(Prefix(), 'D'), "");
  // Home() + "x" names a sibling folder whose name merely begins with the home folder's name.
  EXPECT_EQ(platform::ToWindowsPath(Home() + "x/Apps", 'D'), "");
  EXPECT_EQ(platform::ToWindowsPath(Home() + "/\xE6\xBC\xA2", 'D'), "");
  EXPECT_EQ(platform::ToWindowsPath(Home() + "/\xC3", 'D'), "");  // cut-short UTF-8
}

// With WINEPREFIX unset and no .wine under HOME, the root is a private folder under XDG_DATA_HOME,
// created together with its drive_c. Once HOME/.wine exists, it is chosen instead.
TEST_F(WindowsPathTest, PrivateRootWhenNoPrefix) {
  ::unsetenv("WINEPREFIX");
  ::setenv("XDG_DATA_HOME", (base_ / "data").string().c_str(), 1);
  const std::string root = platform::WindowsRoot();
  ::unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(root, (base_ / "data" / "quorvex_setup" / "windows").string());
  EXPECT_TRUE(fs::is_directory(root + "/drive_c"));

  fs::create_directories(base_ / "home" / ".wine");
  EXPECT_EQ(platform::WindowsRoot(), Home() + "/.wine");
}

TEST_F(WindowsPathTest, SpecialFoldersLieUnderDriveC) {
  // USER is saved and restored here because the fixture restores only WINEPREFIX and HOME.
  const std::string saved_user = std::getenv("USER") != nullptr ? std::getenv("USER") : "";
  ::setenv("USER", "alice", 1);
  EXPECT_EQ(platform::SpecialFolderPath(platform::TSpecialFolder::Desktop),
            "C:\\users\\alice\\Desktop");
  EXPECT_EQ(platform::SpecialFolderPath(platform::TSpecialFolder::Programs),
            "C:\\users\\alice\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs");
  EXPECT_EQ(platform::SpecialFolderPath(platform::TSpecialFolder::CommonPrograms),
            "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs");
  if (saved_user.empty()) {
    ::unsetenv("USER");
  } else {
    ::setenv("USER", saved_user.c_str(), 1);
  }
}

TEST_F(WindowsPathTest, RefusesNonLetterDrive) {
  // A drive must be a letter; a digit throws the platform error instead of yielding a path.
  EXPECT_THROW(platform::DriveRoot('1'), platform::EPlatformError);
}

}  // namespace

namespace {

// The file services take Windows-form paths as the wizard composes them and find them in place.
TEST_F(WindowsPathTest, FileServicesResolveWindowsFormPaths) {
  // Creates each missing folder of the Windows path under HOME, the host root of D:.
  ASSERT_TRUE(platform::ForceDirectories("D:\\ZELMORIC\\Quorvex_Plus"));
  EXPECT_TRUE(fs::is_directory(fs::path(Home()) / "ZELMORIC" / "Quorvex_Plus"));
  platform::TFile::Open("D:\\ZELMORIC\\Quorvex_Plus\\scg.zmc", platform::TFileAccess::ReadWrite,
                        platform::TFileShare::DenyNone, platform::TFileCreation::CreateAlways);
  EXPECT_TRUE(fs::exists(fs::path(Home()) / "ZELMORIC" / "Quorvex_Plus" / "scg.zmc"));
  // A lowercase drive letter finds the same file.
  EXPECT_TRUE(platform::FileExists("d:\\ZELMORIC\\Quorvex_Plus\\scg.zmc"));
  // A host path stays a host path.
  EXPECT_TRUE(platform::DirectoryExists(Home()));
}

}  // namespace
