// A database file opened shared by two processes: while nobody else has the file open, reads
// come from this handle's own cache without the file lock; once another process opens it, no
// stale record is returned and every read takes byte 1 again.

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "database/storage/database_creator.h"
#include "database/storage/db_file_io.h"
#include "database/storage/table_io.h"
#include "platform/file.h"
#include "storage_test_util.h"

namespace database::storage {
namespace {

namespace fs = std::filesystem;
using test::ExpectDatabaseError;
using test::ReadBack;
using test::TRecordBuffer;

// One byte through a pipe, each way: the two processes take turns.
class TTurns final {
 public:
  TTurns() {
    EXPECT_EQ(pipe(to_child_), 0);
    EXPECT_EQ(pipe(to_parent_), 0);
  }
  ~TTurns() {
    for (const int fd : {to_child_[0], to_child_[1], to_parent_[0], to_parent_[1]}) {
      close(fd);
    }
  }
  TTurns(const TTurns&) = delete;
  TTurns& operator=(const TTurns&) = delete;
  void TellChild() { (void)!write(to_child_[1], "x", 1); }
  void TellParent() { (void)!write(to_parent_[1], "x", 1); }
  bool WaitForChild() {
    char c = 0;
    return read(to_parent_[0], &c, 1) == 1;
  }
  bool WaitForParent() {
    char c = 0;
    return read(to_child_[0], &c, 1) == 1;
  }

 private:
  int to_child_[2];
  int to_parent_[2];
};

// Runs `work` in a child process; its exit status is 0 when `work` returned true.
pid_t InChild(const std::function<bool()>& work) {
  const pid_t child = fork();
  if (child == 0) {
    bool ok = false;
    try {
      ok = work();
    } catch (...) {
      ok = false;  // any failure in the child is its exit status, seen by the parent
    }
    _exit(ok ? 0 : 1);
  }
  return child;
}

int ExitStatus(pid_t child) {
  int status = 0;
  EXPECT_EQ(waitpid(child, &status, 0), child);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class TSharedOpenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("qv_shared_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    path_ = (dir_ / "db").string();
    CreateDatabaseFile(path_, test::EncryptedOptions("pw"));
    AddTableToFile(path_, TNewTableDef{"T",
                                       {{"ID", ftAutoInc, 0, 0},
                                        {"Name", ftString, 20, 0},
                                        {"Data", ftBlob, 0, 0}},
                                       {{"PK", TIndexOptions{}.Include(tiPrimary), {0}}}});
    TDBFileIO io;
    io.Open(path_, mtDisk, 0, platform::TFileAccess::ReadWrite, platform::TFileShare::DenyNone);
    io.VerifyPassword("pw");
    TTableIO table(io);
    table.SetTableName("T");
    table.Open();
    for (const char* name : {"first", "other"}) {
      TRecordBuffer record(table);
      record.Text(1, name).Blob(2, std::vector<std::uint8_t>(300, 1));
      test::Append(table, record);
    }
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Opens the file shared, as the wizard's cursors do.
  void OpenShared(TDBFileIO& io, TTableIO& table) const {
    io.Open(path_, mtDisk, 0, platform::TFileAccess::ReadWrite, platform::TFileShare::DenyNone);
    io.VerifyPassword("pw");
    table.SetTableName("T");
    table.Open();
  }

  // In another process: opens the file shared and rewrites record 0 with `name` and a BLOB
  // of `blob_byte`; keeps the file open until the parent's turn when `stay_open`.
  pid_t RewriteInChild(TTurns& turns, const std::string& name, std::uint8_t blob_byte,
                       bool stay_open) const {
    return InChild([&] {
      TDBFileIO io;
      TTableIO table(io);
      OpenShared(io, table);
      TRecordBuffer record = ReadBack(table, 0);
      record.Text(1, name).Blob(2, std::vector<std::uint8_t>(300, blob_byte));
      TFieldBuffers buffers = record.Buffers();
      table.ModifyRecord(buffers, 0, {}, TFlushMode::Keep);
      turns.TellParent();
      if (stay_open) {
        turns.WaitForParent();
      }
      return true;
    });
  }

  fs::path dir_;
  std::string path_;
};

// The second process writes between two reads of this one, then leaves or stays: the second
// read returns what it wrote, text and BLOB alike, and so does every read after it.
TEST_F(TSharedOpenTest, NoStaleRecordOnceAnotherProcessHasWritten) {
  std::string previous_name = "first";
  std::uint8_t previous_byte = 1;
  for (const bool stay_open : {false, true}) {
    SCOPED_TRACE(stay_open ? "the writer stays open" : "the writer has closed");
    TDBFileIO io;
    TTableIO table(io);
    OpenShared(io, table);
    TRecordBuffer before = ReadBack(table, 0);
    ASSERT_EQ(before.TextOf(1), previous_name);
    ASSERT_EQ(before.BlobBytes(2), std::vector<std::uint8_t>(300, previous_byte));
    ReadBack(table, 1);  // more of the file in the cache

    const std::string name = stay_open ? "third" : "second";
    const std::uint8_t blob_byte = stay_open ? 3 : 2;
    TTurns turns;
    const pid_t child = RewriteInChild(turns, name, blob_byte, stay_open);
    ASSERT_TRUE(turns.WaitForChild());
    if (!stay_open) {
      ASSERT_EQ(ExitStatus(child), 0);
    }
    for (int read = 0; read < 2; ++read) {
      TRecordBuffer after = ReadBack(table, 0);
      EXPECT_EQ(after.TextOf(1), name);
      EXPECT_EQ(after.BlobBytes(2), std::vector<std::uint8_t>(300, blob_byte));
    }
    if (stay_open) {
      turns.TellChild();
      ASSERT_EQ(ExitStatus(child), 0);
    }
    previous_name = name;
    previous_byte = blob_byte;
  }
}

// While another process has the file open, a read waits for byte 1: held over there, the read
// times out; before that process came, the same read needed no lock.
TEST_F(TSharedOpenTest, ReadsTakeTheFileLockWhileAnotherProcessHasTheFileOpen) {
  TDBFileIO io;
  io.SetLockRetrySource([] { return TLockRetryRule{1, 10}; });
  TTableIO table(io);
  OpenShared(io, table);
  EXPECT_EQ(ReadBack(table, 0).TextOf(1), "first");

  TTurns turns;
  const std::string path = path_;
  const pid_t child = InChild([&] {
    platform::TFile file =
        platform::TFile::Open(path, platform::TFileAccess::ReadWrite, platform::TFileShare::DenyNone);
    const bool locked = file.TryLockByte(1);
    turns.TellParent();
    turns.WaitForParent();
    return locked;
  });
  ASSERT_TRUE(turns.WaitForChild());
  ExpectDatabaseError([&] { ReadBack(table, 1); }, "Wait for unlock time out");
  turns.TellChild();
  ASSERT_EQ(ExitStatus(child), 0);
  // Gone again, the other process still counts: reads keep taking the lock, and get it.
  EXPECT_EQ(ReadBack(table, 1).TextOf(1), "other");
}

// A second handle of this same process is another opener too.
TEST_F(TSharedOpenTest, ASecondHandleOfThisProcessEndsTheCacheToo) {
  TDBFileIO io;
  TTableIO table(io);
  OpenShared(io, table);
  EXPECT_EQ(ReadBack(table, 0).TextOf(1), "first");
  {
    TDBFileIO other_io;
    TTableIO other(other_io);
    OpenShared(other_io, other);
    TRecordBuffer record = ReadBack(other, 0);
    record.Text(1, "changed");
    TFieldBuffers buffers = record.Buffers();
    other.ModifyRecord(buffers, 0, {}, TFlushMode::Keep);
  }
  EXPECT_EQ(ReadBack(table, 0).TextOf(1), "changed");
}

}  // namespace
}  // namespace database::storage
