// A database file opened shared by two processes: while nobody else has the file open, reads
// come from this handle's own cache without the file lock; once another process opens it, no
// stale record is returned and every read takes byte 1 again.

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "database/storage/database_creator.h"
#include "database/storage/db_file_io.h"
#include "database/storage/table_io.h"
#include "platform/file.h"
#include "platform/scope_guard.h"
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
  // Waits for the child's turn, calling `meanwhile` every 20 ms; false after 20 s.
  bool WaitForChildWhile(const std::function<void()>& meanwhile) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
      pollfd ready{to_parent_[0], POLLIN, 0};
      if (poll(&ready, 1, 20) == 1) {
        return WaitForChild();
      }
      meanwhile();
    }
    return false;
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
      table.ModifyRecord(buffers, 0, TFlushMode::Keep);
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
    other.ModifyRecord(buffers, 0, TFlushMode::Keep);
  }
  EXPECT_EQ(ReadBack(table, 0).TextOf(1), "changed");
}

// A process-wide change to the watch's signal, undone when it goes.
class TSignalChange final {
 public:
  enum class TKind { None, Blocked, OtherHandler };
  explicit TSignalChange(TKind kind) : kind_(kind) {
    sigset_t urg;
    sigemptyset(&urg);
    sigaddset(&urg, SIGURG);
    if (kind_ == TKind::Blocked) {
      pthread_sigmask(SIG_BLOCK, &urg, &old_mask_);
    } else if (kind_ == TKind::OtherHandler) {
      struct sigaction other {};
      other.sa_handler = [](int) {};
      sigemptyset(&other.sa_mask);
      sigaction(SIGURG, &other, &old_action_);
    }
  }
  ~TSignalChange() {
    if (kind_ == TKind::Blocked) {
      pthread_sigmask(SIG_SETMASK, &old_mask_, nullptr);
    } else if (kind_ == TKind::OtherHandler) {
      sigaction(SIGURG, &old_action_, nullptr);
    }
  }
  TSignalChange(const TSignalChange&) = delete;
  TSignalChange& operator=(const TSignalChange&) = delete;

 private:
  TKind kind_;
  sigset_t old_mask_{};
  struct sigaction old_action_ {};
};

// Whatever became of the signals by which the host tells of an opening (the thread that
// opened the file has ended, the signal is blocked, another handler took it over), a reader
// alone with its file never serves a record that another process has since rewritten.
TEST_F(TSharedOpenTest, NoStaleRecordWhateverBecameOfTheSignal) {
  struct TCase {
    const char* name;  // also the record's new text (20 characters at most)
    bool open_on_ended_thread;
    TSignalChange::TKind change;
  };
  const TCase cases[] = {
      {"opener thread ended", true, TSignalChange::TKind::None},
      {"signal blocked", false, TSignalChange::TKind::Blocked},
      {"handler replaced", false, TSignalChange::TKind::OtherHandler},
  };
  std::string previous = "first";
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TDBFileIO io;
    TTableIO table(io);
    if (c.open_on_ended_thread) {
      std::thread([&] {
        OpenShared(io, table);
        ReadBack(table, 0);
      }).join();
    } else {
      OpenShared(io, table);
    }
    ASSERT_EQ(ReadBack(table, 0).TextOf(1), previous);
    const TSignalChange change(c.change);
    TTurns turns;
    const pid_t child = RewriteInChild(turns, c.name, 7, false);
    // The writer's opening may wait for this reader to look again: the reader goes on reading,
    // and sees the old record or the new one, never anything else.
    std::string seen = previous;
    ASSERT_TRUE(turns.WaitForChildWhile([&] {
      seen = ReadBack(table, 0).TextOf(1);
      EXPECT_TRUE(seen == previous || seen == c.name) << seen;
    }));
    ASSERT_EQ(ExitStatus(child), 0);
    EXPECT_EQ(ReadBack(table, 0).TextOf(1), c.name);
    previous = c.name;
  }
}

// A FUSE mount stands in for a file server: the reader opens the file through the mount,
// alone; another process opens it where it really lies and appends. The opening never passes
// through the mount, and still the reader's next read sees the new record.
TEST_F(TSharedOpenTest, OnAFileServerTheReaderSeesWhatAnotherMachineAppended) {
  if (access("/dev/fuse", R_OK | W_OK) != 0) {
    GTEST_SKIP() << "no /dev/fuse here";
  }
  if (std::system("command -v bindfs >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "bindfs is not installed";
  }
  const fs::path view = fs::path(dir_.string() + "_view");
  fs::create_directories(view);
  const std::string mount = "bindfs -o direct_io '" + dir_.string() + "' '" + view.string() + "'";
  if (std::system(mount.c_str()) != 0) {
    fs::remove_all(view);
    GTEST_SKIP() << "bindfs could not mount here";
  }
  const platform::TScopeGuard unmount([&] {
    EXPECT_EQ(std::system(("fusermount -u '" + view.string() + "'").c_str()), 0);
    fs::remove_all(view);
  });
  {
    TDBFileIO io;
    TTableIO table(io);
    io.Open((view / "db").string(), mtDisk, 0, platform::TFileAccess::ReadWrite,
            platform::TFileShare::DenyNone);
    io.VerifyPassword("pw");
    table.SetTableName("T");
    table.Open();
    EXPECT_EQ(ReadBack(table, 0).TextOf(1), "first");
    EXPECT_EQ(table.Header().record_total, 2);

    const pid_t child = InChild([&] {
      TDBFileIO other_io;
      TTableIO other(other_io);
      OpenShared(other_io, other);
      TRecordBuffer record(other);
      record.Text(1, "appended").Blob(2, std::vector<std::uint8_t>(300, 9));
      test::Append(other, record);
      return true;
    });
    ASSERT_EQ(ExitStatus(child), 0);
    table.Close();
    table.Open();
    ASSERT_EQ(table.Header().record_total, 3);
    EXPECT_EQ(ReadBack(table, 2).TextOf(1), "appended");
  }
}

}  // namespace
}  // namespace database::storage
