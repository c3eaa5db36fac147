/*
 * Runs RunArcTool in-process on archives that the zip command builds in the fixture's temporary
 * folder, and checks its listing format, extraction, testing, exit codes and error-stream
 * messages. Tool clears both captured streams before each run, so each check sees only that run's
 * output; P turns a name into a path in the folder. The exit codes seen here are 0 on success, 1
 * when an entry fails or the directory had to be rebuilt, and 2 for usage errors and archives that
 * cannot be opened.
 */
#include "tools/arctool/arc_tool.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <sstream>

#include "tests/archive/archive_fixture.h"

namespace arctool {
namespace {

using archive_test::ReadFile;
using archive_test::Shell;
using archive_test::WriteFile;

class TArcToolTest : public archive_test::TTempDirTest {
 protected:
  // The terminal argument defaults to empty; the prompting test passes {true, false} so that the
  // tool asks for a password through the dialogs.
  int Tool(std::vector<std::string> args, TArcToolTerminal terminal = {}) {
    out_.str("");
    err_.str("");
    return RunArcTool(args, out_, err_, terminal);
  }
  std::string P(const std::string& name) const { return (dir_ / name).string(); }
  std::ostringstream out_;
  std::ostringstream err_;
};

TEST_F(TArcToolTest, ListsOneLinePerEntry) {
  WriteFile(dir_ / "src/a.txt", "alpha");
  // -X leaves out extra file attributes, so the sizes and offsets in the archive stay the same
  // from run to run.
  ASSERT_TRUE(Shell(dir_ / "src", "zip -q -X -P pw ../l.zip a.txt"));
  ASSERT_EQ(Tool({"list", P("l.zip")}), 0);
  // size, compressed size (5 + 12 bytes of encryption header), method, encryption, CRC-32
  // (the CRC-32 of "alpha" as Python's zlib.crc32 gives it)
  EXPECT_NE(out_.str().find("           5           17 Stored    enc D0E0396A "), std::string::npos)
      << out_.str();
  EXPECT_EQ(out_.str().back(), '\n');
  EXPECT_NE(out_.str().find(" a.txt\n"), std::string::npos);
}

TEST_F(TArcToolTest, ExtractReportsFailedEntriesAndGoesOn) {
  WriteFile(dir_ / "a.txt", archive_test::CompressibleText(10000));
  WriteFile(dir_ / "b.txt", "bravo");
  ASSERT_TRUE(Shell(dir_, "zip -q -P pw e.zip a.txt b.txt"));
  EXPECT_EQ(Tool({"extract", P("e.zip"), "-d", P("out"), "-p", "pw"}), 0);
  EXPECT_EQ(ReadFile(dir_ / "out/b.txt"), "bravo");
  WriteFile(dir_ / "out/b.txt", "old");
  // A trailing name pattern limits extraction to the entries it matches.
  EXPECT_EQ(Tool({"extract", P("e.zip"), "-d", P("out"), "-p", "pw", "b.*"}), 0);
  EXPECT_EQ(ReadFile(dir_ / "out/b.txt"), "bravo");  // existing files are replaced
  // Wrong password without a terminal: each entry fails on its own line, nothing is written.
  const std::string wrong = archive_test::RejectedPassword(dir_, "e.zip", 2);
  EXPECT_EQ(Tool({"extract", P("e.zip"), "-d", P("out2"), "-p", wrong}), 1);
  EXPECT_EQ(err_.str(),
            "arctool: a.txt: missing or wrong password\n"
            "arctool: b.txt: missing or wrong password\n");
  // A failed entry leaves no file behind.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "out2/a.txt"));
}

TEST_F(TArcToolTest, ARebuiltDirectoryIsToldAndFailsTheRun) {
  WriteFile(dir_ / "a.txt", "alpha");
  WriteFile(dir_ / "b.txt", "bravo");
  ASSERT_TRUE(Shell(dir_, "zip -q -X z.zip a.txt b.txt"));
  const std::string whole = ReadFile(dir_ / "z.zip");
  // Cut inside the directory: the second entry's header survives, the end record does not.
  WriteFile(dir_ / "cut.zip", whole.substr(0, whole.rfind("PK\x01\x02") + 10));
  const std::string told =
      "cut.zip: the archive's directory is missing or cut short; it was "
      "rebuilt from the local headers, and entries may be missing\n";
  for (const std::vector<std::string>& command :
       {std::vector<std::string>{"list", P("cut.zip")},
        std::vector<std::string>{"test", P("cut.zip")},
        std::vector<std::string>{"extract", P("cut.zip"), "-d", P("out")}}) {
    SCOPED_TRACE(command[0]);
    EXPECT_EQ(Tool(command), 1);
    EXPECT_NE(err_.str().find(told), std::string::npos) << err_.str();
  }
  // Even though the run reports failure, extraction from the rebuilt directory still wrote b.txt.
  EXPECT_EQ(ReadFile(dir_ / "out/b.txt"), "bravo");
  // The intact archive gives 0 and no message, so the notice comes only from the cut.
  EXPECT_EQ(Tool({"test", P("z.zip")}), 0);
  EXPECT_EQ(err_.str(), "");
}

TEST_F(TArcToolTest, AFailedWriteGivesTheHostsReasonAndLeavesNoFile) {
  WriteFile(dir_ / "big.txt", archive_test::CompressibleText(300000));
  WriteFile(dir_ / "small.txt", "small");
  ASSERT_TRUE(Shell(dir_, "zip -q -X z.zip big.txt small.txt"));
  // A file-size limit stands for a full disk; its signal is ignored, as the tool itself does.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    // The limit lies between small.txt's 5 bytes and the 300000 asked of CompressibleText for
    // big.txt, so only big.txt's write runs into it.
    const rlimit limit{100000, 100000};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const int code = Tool({"extract", P("z.zip"), "-d", P("out")});
    std::ofstream(P("err.txt")) << err_.str();
    ::_exit(code);
  }
  int status = 0;
  // The child must have exited normally; being killed by SIGXFSZ would fail WIFEXITED.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(
      ReadFile(dir_ / "err.txt"),
      "arctool: big.txt: Invalid size or check sum of file or unsupported compression format - "
      "Native error: 00008 "
      "(Write error: File too large)\n");
  // The partly written big.txt is removed, yet the next entry is still extracted.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "out/big.txt"));
  EXPECT_EQ(ReadFile(dir_ / "out/small.txt"), "small");
}

TEST_F(TArcToolTest, PromptsForThePasswordOnATerminal) {
  WriteFile(dir_ / "b.txt", "bravo");
  ASSERT_TRUE(Shell(dir_, "zip -q -P pw e.zip b.txt"));
  archive_test::TScriptedDialogs dialogs;
  dialogs.inputs = {"pw"};
  platform::TDialogsGuard guard(dialogs);
  const std::string wrong = archive_test::RejectedPassword(dir_, "e.zip", 1);
  // The password given with -p is rejected, the tool then asks through the scripted dialogs, which
  // answer pw, and the entry extracts; the caption names the entry.
  EXPECT_EQ(Tool({"extract", P("e.zip"), "-d", P("out"), "-p", wrong}, {true, false}), 0);
  EXPECT_EQ(dialogs.input_captions, (std::vector<std::string>{"Password for \"b.txt\""}));
  EXPECT_EQ(ReadFile(dir_ / "out/b.txt"), "bravo");
}

TEST_F(TArcToolTest, TestChecksEveryEntryAndExitCodesTellTheOutcome) {
  WriteFile(dir_ / "a.txt", archive_test::CompressibleText(10000));
  ASSERT_TRUE(Shell(dir_, "zip -q -X t.zip a.txt"));
  EXPECT_EQ(Tool({"test", P("t.zip")}), 0);
  std::string bytes = ReadFile(dir_ / "t.zip");
  // The 30-byte local header plus the 5-byte name, with no extra field under -X, put offset 60
  // inside a.txt's compressed data, so one flipped bit there fails the check.
  bytes[60] ^= 0x10;
  WriteFile(dir_ / "bad.zip", bytes);
  EXPECT_EQ(Tool({"test", P("bad.zip")}), 1);
  EXPECT_EQ(err_.str(),
            "arctool: a.txt: Invalid size or check sum of file or unsupported compression format "
            "- Native error: 00008\n");
  // Testing writes no extracted file.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "a.txt.out"));
  // A missing archive gives 2, and the attempt does not create it.
  EXPECT_EQ(Tool({"test", P("missing.zip")}), 2);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "missing.zip"));
  WriteFile(dir_ / "junk.zip", "not an archive");
  EXPECT_EQ(Tool({"list", P("junk.zip")}), 2);
  EXPECT_EQ(err_.str(), "arctool: cannot open " + P("junk.zip") +
                            ": Invalid archive file. - Native error: 00035\n");
  // Each of these is a malformed command line: no command, no archive, extract without -d, an
  // unknown command, an unknown option, -d with no folder, and an extra argument.
  for (const auto& args : std::vector<std::vector<std::string>>{{},
                                                                {"list"},
                                                                {"extract", P("t.zip")},
                                                                {"frob", P("t.zip")},
                                                                {"test", P("t.zip"), "-x"},
                                                                {"extract", P("t.zip"), "-d"},
                                                                {"list", P("t.zip"), "extra"}}) {
    EXPECT_EQ(Tool(args), 2);
    EXPECT_NE(err_.str().find("usage:"), std::string::npos);
  }
  // Help and version: on standard output, status 0.
  for (const char* option : {"--help", "-h", "--version"}) {
    EXPECT_EQ(Tool({option}), 0) << option;
    // option[2] is 'v' only for --version; for -h it is the terminating null, so -h takes the
    // usage branch too.
    EXPECT_NE(out_.str().find(option[2] == 'v' ? "arctool (" : "usage: arctool"), std::string::npos)
        << option;
    EXPECT_EQ(err_.str(), "") << option;
  }
}

}  // namespace
}  // namespace arctool
