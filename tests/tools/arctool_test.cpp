// The arctool executable end to end: exit codes and output through a real process.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// QV_BINARY_DIR comes from the build, so the test runs the built executable itself.
const std::string kArcTool = std::string(QV_BINARY_DIR) + "/tools/arctool";

// std::system returns a wait status; a process ended by a signal gives -1, which never matches an
// expected exit code.
int Exit(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ArcTool, ListExtractAndTestThroughTheExecutable) {
  std::string pattern = (std::filesystem::temp_directory_path() / "arctool-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in place, so pattern then holds the name of the created folder.
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path dir = pattern;
  std::ofstream(dir / "a.txt") << "alpha\n";
  const std::string cd = "cd '" + dir.string() + "' && ";
  ASSERT_EQ(Exit(cd + "zip -q -P pw p.zip a.txt"), 0);
  EXPECT_EQ(Exit(cd + kArcTool + " list p.zip > list.txt"), 0);
  EXPECT_EQ(Exit(cd + kArcTool + " extract p.zip -d out -p pw"), 0);
  EXPECT_TRUE(std::filesystem::exists(dir / "out/a.txt"));
  // With standard input taken from /dev/null, no password is asked, so the wrong one fails the
  // entry and the run ends with 1.
  EXPECT_EQ(Exit(cd + kArcTool + " test p.zip -p wrong < /dev/null 2> err.txt"), 1);
  EXPECT_EQ(Exit(cd + kArcTool + " test nothing.zip 2> /dev/null"), 2);
  EXPECT_EQ(Exit(cd + kArcTool + " 2> /dev/null"), 2);
  std::filesystem::remove_all(dir);
}

TEST(ArcTool, AFileSizeLimitFailsTheEntryInsteadOfKillingTheTool) {
  std::string pattern = (std::filesystem::temp_directory_path() / "arctool-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path dir = pattern;
  {
    std::ofstream big(dir / "big.txt");
    for (int i = 0; i < 40000; ++i) {
      big << "line " << i << " of a file larger than the limit\n";
    }
  }
  const std::string cd = "cd '" + dir.string() + "' && ";
  ASSERT_EQ(Exit(cd + "zip -q big.zip big.txt"), 0);
  // 400 blocks of 512 bytes: less than the entry, more than the archive.
  EXPECT_EQ(Exit(cd + "ulimit -f 400 && " + kArcTool + " extract big.zip -d out 2> err.txt"), 1);
  // The entry that hit the limit leaves no partial file.
  EXPECT_FALSE(std::filesystem::exists(dir / "out/big.txt"));
  std::ifstream err(dir / "err.txt");
  const std::string text{std::istreambuf_iterator<char>(err), {}};
  // The host's reason for the failed write reaches the message, which shows that SIGXFSZ did not
  // end the process.
  EXPECT_NE(text.find("(Write error: File too large)"), std::string::npos) << text;
  std::filesystem::remove_all(dir);
}

}  // namespace
