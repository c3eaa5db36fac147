#include "platform/shell_link.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/shell_link_format.h"
#include "tests/platform/temp_windows_root.h"

namespace {

namespace fs = std::filesystem;
using TShellLinkTest = TTempWindowsRoot;

struct TLnkInfo {
  std::string local_path;
  std::string working_directory;
};

// Reads a link with lnkinfo (liblnk-utils), a reader written apart from ours. It prints
// texts in UTF-8, one "<tab>Name<tabs>: value" line each.
TLnkInfo ReadWithLnkInfo(const fs::path& link) {
  const std::string command = "lnkinfo '" + link.string() + "' 2>&1";
  std::string output;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) {
    ADD_FAILURE() << "cannot start lnkinfo";
    return {};
  }
  std::array<char, 4096> buffer{};
  std::size_t count = 0;
  while ((count = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
    output.append(buffer.data(), count);
  }
  const int status = ::pclose(pipe);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 127) {
    ADD_FAILURE() << "lnkinfo is not installed: scripts/deps.sh installs it (liblnk-utils)";
    return {};
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
  TLnkInfo info;
  const auto value_of = [&output](const std::string& name) {
    const std::size_t at = output.find("\t" + name + "\t");
    if (at == std::string::npos) {
      return std::string("<no " + name + " line>");
    }
    const std::size_t start = output.find(": ", at) + 2;
    return output.substr(start, output.find('\n', start) - start);
  };
  info.local_path = value_of("Local path");
  info.working_directory = value_of("Working directory");
  return info;
}

std::vector<std::uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The two kinds of shortcut the installation makes, saved under Windows-form names (D: is the
// temporary home folder) and read back by the independent reader.
TEST_F(TShellLinkTest, SavedLinksReadBackWithAnIndependentReader) {
  fs::create_directories(fs::path(Home()) / "Bureau");
  struct TCase {
    std::string file_name;  // Windows-1252
    std::string target;
    std::string working_directory;
    fs::path host_file;
    std::string expected_path;  // as lnkinfo prints it, UTF-8
    std::string expected_directory;
  };
  const TCase cases[] = {
      {"D:\\Bureau\\Quorvex Plus 5.4 - Gestion Commerciale.lnk",
       "D:\\ZELMORIC\\Soci\xE9t\xE9 G\xE9n\xE9rale\\Quorvex.EXE",
       "D:\\ZELMORIC\\Soci\xE9t\xE9 G\xE9n\xE9rale\\",
       fs::path(Home()) / "Bureau" / "Quorvex Plus 5.4 - Gestion Commerciale.lnk",
       "D:\\ZELMORIC\\Soci\xC3\xA9t\xC3\xA9 G\xC3\xA9n\xC3\xA9rale\\Quorvex.EXE",
       "D:\\ZELMORIC\\Soci\xC3\xA9t\xC3\xA9 G\xC3\xA9n\xC3\xA9rale\\"},
      {"D:\\Bureau\\Visiter le site web de Software ZELMORIC.lnk",
       "http://www.software-zelmoric.example/",
       "http:", fs::path(Home()) / "Bureau" / "Visiter le site web de Software ZELMORIC.lnk",
       "http://www.software-zelmoric.example/", "http:"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.file_name);
    platform::TShellLink link;
    link.SetPath(c.target);
    link.SetWorkingDirectory(c.working_directory);
    link.Save(c.file_name);
    ASSERT_TRUE(fs::is_regular_file(c.host_file));
    const TLnkInfo info = ReadWithLnkInfo(c.host_file);
    EXPECT_EQ(info.local_path, c.expected_path);
    EXPECT_EQ(info.working_directory, c.expected_directory);

    const std::vector<std::uint8_t> bytes = ReadBytes(c.host_file);
    ASSERT_GE(bytes.size(), platform::kShellLinkHeaderSize);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 20),
              (std::vector<std::uint8_t>{0x4C, 0, 0,    0, 0x01, 0x14, 0x02, 0, 0, 0,
                                         0,    0, 0xC0, 0, 0,    0,    0,    0, 0, 0x46}));
    EXPECT_EQ(bytes[0x14], 0x92);  // HasLinkInfo | HasWorkingDir | IsUnicode
  }
  // Nothing but the two links is left in the folder.
  EXPECT_EQ(
      std::distance(fs::directory_iterator(fs::path(Home()) / "Bureau"), fs::directory_iterator()),
      2);
}

// One link object saved again under the same name replaces the file whole, and saved under a
// second name gives the same link there.
TEST_F(TShellLinkTest, SavingAgainReplacesTheWholeFile) {
  const fs::path first = fs::path(Home()) / "a.lnk";
  const fs::path second = fs::path(Home()) / "b.lnk";
  platform::TShellLink link;
  link.SetPath("D:\\ZELMORIC\\Quorvex_Plus\\What is new - Quorvex Plus 5.4 Build 1.TXT");
  link.SetWorkingDirectory("D:\\ZELMORIC\\Quorvex_Plus\\");
  link.Save("D:\\a.lnk");
  link.SetPath("D:\\Q.EXE");
  link.SetWorkingDirectory("D:\\");
  link.Save("D:\\a.lnk");
  link.Save(second.string());  // a host path is taken as it is
  const std::vector<std::uint8_t> bytes = ReadBytes(first);
  EXPECT_EQ(bytes, platform::EncodeShellLink({"D:\\Q.EXE", "D:\\"}));
  EXPECT_EQ(ReadBytes(second), bytes);
  EXPECT_EQ(ReadWithLnkInfo(first).local_path, "D:\\Q.EXE");
}

TEST_F(TShellLinkTest, SaveFailuresRaiseAndLeaveNothingBehind) {
  const fs::path folder = fs::path(Home()) / "Bureau";
  fs::create_directories(folder / "taken.lnk");  // a folder where the link should go
  // A link saved before and made read-only since: saving over it is refused, even for a user
  // whom the permission bits would not stop.
  std::ofstream(folder / "readonly.lnk") << "old link";
  fs::permissions(folder / "readonly.lnk",
                  fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  platform::TShellLink link;
  link.SetPath("D:\\Q.EXE");
  struct TCase {
    std::string file_name;
    std::string reason;  // the system's words in the message
  };
  const TCase cases[] = {
      {"D:\\Missing\\x.lnk", "No such file or directory"},
      {"D:\\Bureau\\taken.lnk", "Is a directory"},
      {"D:\\Bureau\\readonly.lnk", "Permission denied"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.file_name);
    try {
      link.Save(c.file_name);
      ADD_FAILURE() << "saved";
    } catch (const platform::EPlatformError& error) {
      EXPECT_NE(std::string(error.what()).find(c.file_name), std::string::npos) << error.what();
      EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos) << error.what();
    }
  }
  EXPECT_FALSE(fs::exists(fs::path(Home()) / "Missing"));
  EXPECT_TRUE(fs::is_empty(folder / "taken.lnk"));
  std::ifstream old_link(folder / "readonly.lnk");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(old_link), {}), "old link");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);
}

}  // namespace
