// The file reader: open checks and their messages, memory databases, passwords, the file lock,
// table names and the flushed flag.

#include "database/storage/db_file_io.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "database/storage/database_creator.h"
#include "database/storage/database_error.h"
#include "database/storage/db_stream.h"
#include "database/storage/file_header_format.h"
#include "database/storage/process_block_format.h"
#include "platform/file_system.h"
#include "storage_test_util.h"

namespace database::storage {
namespace {

namespace fs = std::filesystem;
using test::ExpectDatabaseError;

// Each test gets its own temporary directory, named from the run's random seed and the test name,
// and emptied first so files left by an earlier run cannot affect it.
class TDBFileIOTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("qv_dbio_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  // The read-only test marks "db" read-only, which can block its removal, so owner write is added
  // back first; errors are ignored since most tests leave nothing to fix.
  void TearDown() override {
    std::error_code ignored;
    fs::permissions(Path("db"), fs::perms::owner_write, fs::perm_options::add, ignored);
    fs::remove_all(dir_, ignored);
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  // A new database file with one table "T", then its bytes patched by `patch`.
  std::string MakeFile(const TNewDatabaseOptions& options = {},
                       const std::function<void(std::vector<std::uint8_t>&)>& patch = {}) {
    // Every call writes the same "db" path, so a second MakeFile in one test replaces the first
    // file; SignatureAndMissingFileMessages opens each file before making the next.
    const std::string path = Path("db");
    CreateDatabaseFile(path, options);
    AddTableToFile(path, TNewTableDef{"T", {{"A", ftInteger, 0, 0}}, {}});
    // An empty patch leaves the created file untouched.
    if (patch) {
      std::vector<std::uint8_t> bytes = ReadAll(path);
      patch(bytes);
      // The file is rewritten with trunc, so a patch that shortens the byte vector also shortens
      // the file on disk.
      std::ofstream(path, std::ios::binary | std::ios::trunc)
          .write(reinterpret_cast<const char*>(bytes.data()),
                 static_cast<std::streamsize>(bytes.size()));
    }
    return path;
  }

  static std::vector<std::uint8_t> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  // Returns the EDatabaseError text, or "" when the open succeeds; other exception types escape to
  // the test.
  static std::string OpenError(const std::string& path, TDBMediumType medium = mtDisk) {
    TDBFileIO io;
    try {
      io.Open(path, medium, 0, platform::TFileAccess::ReadWrite, platform::TFileShare::DenyNone);
    } catch (const EDatabaseError& error) {
      return error.what();
    }
    return "";
  }

  fs::path dir_;
};

// The whole version field is zeroed before copying, so a shorter string leaves no trailing
// characters behind it.
void SetVersion(std::vector<std::uint8_t>& bytes, const std::string& version) {
  std::fill_n(bytes.begin() + kVersionOffset, kVersionSize, 0);
  std::copy(version.begin(), version.end(), bytes.begin() + kVersionOffset);
}

// "2.0" and "1.5" open, while "2.00" is refused as too high, so the version text is not judged by
// its numeric value alone.
TEST_F(TDBFileIOTest, OpenRefusesVersion1Point00AndVersionsAbove2Point0) {
  struct TCase {
    const char* version;
    const char* error;
  };
  const TCase cases[] = {
      {"2.0", ""},
      {"1.5", ""},
      {"1.00", "Version 1.00 is not compatible"},
      {"2.00", "Version of database file is too High"},
      {"2.1", "Version of database file is too High"},
  };
  for (const TCase& c : cases) {
    // The file is rebuilt for each case, so only one version is ever patched in.
    const std::string path = MakeFile({}, [&](auto& bytes) { SetVersion(bytes, c.version); });
    EXPECT_EQ(OpenError(path), c.error) << c.version;
  }
}

// A missing file and a bad signature give different messages; a file cut to 11 bytes gets the
// signature message, not a read error.
TEST_F(TDBFileIOTest, SignatureAndMissingFileMessages) {
  EXPECT_EQ(OpenError(Path("none")), "Cannot open file " + Path("none"));
  const std::string path = MakeFile({}, [](auto& bytes) { bytes[6] = 'X'; });
  EXPECT_EQ(OpenError(path), "Database file '" + path + "' is not a valid database");
  const std::string shortened = MakeFile({}, [](auto& bytes) { bytes.resize(11); });
  EXPECT_EQ(OpenError(shortened), "Database file '" + shortened + "' is not a valid database");
}

TEST_F(TDBFileIOTest, AlgorithmNamesAreLookedAtOnlyWhenTheirFlagIsSet) {
  const auto name_bogus = [](auto& bytes) {
    // Eight bytes copy the seven letters and the terminating NUL of "Deflate".
    std::copy_n("Deflate", 8, bytes.begin() + kDataProcessBlockOffset + kCompressAlgoNameOffset);
  };
  // With the compressed flag clear, the unknown algorithm name is never looked up and the open
  // succeeds.
  EXPECT_EQ(OpenError(MakeFile({}, name_bogus)), "");
  const std::string path = MakeFile({}, [&](auto& bytes) {
    name_bogus(bytes);
    bytes[kDataProcessBlockOffset + kCompressedOffset] = 1;
  });
  EXPECT_EQ(OpenError(path), "Compression algorithm module 'Deflate' not found");
}

// An unopened reader refuses every password, an unencrypted file accepts any, and an encrypted one
// accepts only the exact case-sensitive password.
TEST_F(TDBFileIOTest, VerifyPasswordAcceptsOnlyTheRightPasswordOfAnEncryptedFile) {
  TDBFileIO plain;
  EXPECT_FALSE(plain.VerifyPassword("x"));  // not open
  plain.Open(MakeFile(), mtDisk, 0, platform::TFileAccess::ReadWrite,
             platform::TFileShare::DenyNone);
  EXPECT_TRUE(plain.VerifyPassword(""));
  EXPECT_TRUE(plain.VerifyPassword("anything"));
  plain.Close();

  TNewDatabaseOptions options;
  options.encrypt = true;
  options.password = "zapto";
  TDBFileIO io;
  io.Open(MakeFile(options), mtDisk, 0, platform::TFileAccess::ReadWrite,
          platform::TFileShare::DenyNone);
  EXPECT_FALSE(io.VerifyPassword("Zapto"));
  std::uint8_t byte = 1;
  // Until the password is verified the codec holds no key, so encoding throws.
  EXPECT_ANY_THROW(io.Codec().EncodeBuffer(&byte, &byte, true, 1));  // no key yet
  EXPECT_TRUE(io.VerifyPassword("zapto"));
  EXPECT_NO_THROW(io.Codec().EncodeBuffer(&byte, &byte, true, 1));
}

// The read-only attribute makes a ReadWrite request open read-only, and a later write fails with a
// database error instead of reaching the file.
TEST_F(TDBFileIOTest, ReadOnlyAttributeOpensForReadingOnly) {
  const std::string path = MakeFile();
  ASSERT_TRUE(platform::FileSetAttr(path, platform::kFileAttrReadOnly));
  TDBFileIO io;
  io.Open(path, mtDisk, 0, platform::TFileAccess::ReadWrite, platform::TFileShare::DenyNone);
  EXPECT_TRUE(io.TEST_FileIsReadOnly());
  const std::uint8_t byte = 0;
  ExpectDatabaseError([&] { io.WriteAt(5000, std::span<const std::uint8_t>(&byte, 1)); },
                      "Cannot modify a read-only database");
}

// Names are matched without regard to letter case: the lower-cased name of a registration with a
// hex letter still opens the registered stream.
TEST_F(TDBFileIOTest, MemoryNames) {
  TDBMemoryStream stream;
  CreateDatabase(stream, {});
  // Register streams until one gets a handle with a hexadecimal letter among its digits.
  std::vector<std::unique_ptr<TMemoryStreamRegistration>> registrations;
  // Every registration stays in the vector for the rest of the test.
  do {
    registrations.push_back(std::make_unique<TMemoryStreamRegistration>(stream));
  } while (registrations.back()->Name().find_first_of("ABCDEF") == std::string::npos);
  std::string lower = registrations.back()->Name();
  for (char& c : lower) {
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  {
    TDBFileIO io;
    io.Open(lower, mtMemory, 0, platform::TFileAccess::ReadWrite, platform::TFileShare::DenyNone);
    EXPECT_TRUE(io.IsOpen());
    // A database made by CreateDatabase has no tables, and ListTableNames clears the vector before
    // filling it, so "stale" goes.
    EXPECT_EQ(io.TableCount(), 0);
    std::vector<std::string> names{"stale"};
    io.ListTableNames(names);
    EXPECT_TRUE(names.empty());
    EXPECT_TRUE(io.IsFlushed());
    io.WriteAt(io.FileSize(), std::vector<std::uint8_t>{1});
    // On the memory medium a write leaves the flushed flag set, unlike the disk case in
    // FlushedFlagFollowsWritesAndFlush.
    EXPECT_TRUE(io.IsFlushed());
    io.Close();
  }
  // The one byte written past the end reached the registered stream, which still holds it after
  // the reader closed.
  EXPECT_EQ(stream.Bytes().size(), static_cast<std::size_t>(kFirstFreeOffset) + 1);  // alive
  // Each malformed name is rejected with the same message, the empty one included.
  for (const std::string bad : {"1A2B", ":12G", ":", ""}) {
    EXPECT_EQ(OpenError(bad, mtMemory), "Invalid database name '" + bad + "'") << bad;
  }
}

TEST_F(TDBFileIOTest, FlushedFlagFollowsWritesAndFlush) {
  TDBFileIO io;
  io.Open(MakeFile(), mtDisk, 0, platform::TFileAccess::ReadWrite, platform::TFileShare::DenyNone);
  EXPECT_TRUE(io.IsFlushed());
  io.WriteAt(io.FileSize(), std::vector<std::uint8_t>{1});
  // A disk write clears the flushed flag, and only Flush sets it again.
  EXPECT_FALSE(io.IsFlushed());
  io.Flush();
  EXPECT_TRUE(io.IsFlushed());
}

TEST_F(TDBFileIOTest, ListTableNamesInDirectoryOrder) {
  const std::string path = MakeFile();
  AddTableToFile(path, TNewTableDef{"Societe", {{"A", ftInteger, 0, 0}}, {}});
  TDBFileIO io;
  io.Open(path, mtDisk, 0, platform::TFileAccess::ReadWrite, platform::TFileShare::DenyNone);
  std::vector<std::string> names;
  io.ListTableNames(names);
  // Names come in directory order, the order the tables were added, not sorted.
  EXPECT_EQ(names, (std::vector<std::string>{"T", "Societe"}));
}

TEST_F(TDBFileIOTest, LockHeldByAnotherHandleTimesOut) {
  const std::string path = MakeFile();
  TDBFileIO holder;
  holder.Open(path, mtDisk, 0, platform::TFileAccess::ReadWrite, platform::TFileShare::DenyNone);
  TDBFileIO waiter;
  waiter.Open(path, mtDisk, 0, platform::TFileAccess::ReadWrite, platform::TFileShare::DenyNone);
  // A short retry rule makes the waiter give up quickly instead of waiting for the default.
  waiter.SetLockRetrySource([] { return TLockRetryRule{3, 1}; });
  holder.AcquireLock();
  holder.AcquireLock();  // nested: still one lock
  ExpectDatabaseError([&] { waiter.AcquireLock(); }, "Wait for unlock time out");
  holder.ReleaseLock();
  // The nested acquire is counted, so one release leaves the lock held and the waiter still times
  // out.
  EXPECT_THROW(waiter.AcquireLock(), EDatabaseError);  // the outer acquire still holds it
  holder.ReleaseLock();
  EXPECT_NO_THROW(waiter.AcquireLock());
  waiter.ReleaseLock();
}

TEST_F(TDBFileIOTest, ExclusiveOpenRefusesASecondOpen) {
  const std::string path = MakeFile();
  TDBFileIO first;
  first.Open(path, mtDisk, 0, platform::TFileAccess::ReadWrite, platform::TFileShare::Exclusive);
  TDBFileIO second;
  // The refusal comes from the platform layer as EFileError, not as a database error.
  EXPECT_THROW(second.Open(path, mtDisk, 0, platform::TFileAccess::ReadWrite,
                           platform::TFileShare::DenyNone),
               platform::EFileError);
}

// The same work on an exclusive open (page cache, cached keys, no byte lock calls) and on a
// shared one must leave byte-identical files.
TEST_F(TDBFileIOTest, ExclusiveAndSharedOpensWriteTheSameBytes) {
  std::vector<std::vector<std::uint8_t>> files;
  // The shared run writes "s" and the exclusive run writes "x", with identical options and work.
  for (const bool exclusive : {false, true}) {
    TNewDatabaseOptions options;
    options.encrypt = true;
    options.compress = true;
    options.crc32_check = true;
    options.password = "pw";
    const std::string path = Path(exclusive ? "x" : "s");
    CreateDatabaseFile(path, options);
    AddTableToFile(
        path,
        TNewTableDef{"T",
                     {{"ID", ftAutoInc, 0, 0}, {"Name", ftString, 12, 0}, {"Data", ftBlob, 0, 0}},
                     {{"PK", TIndexOptions{}.Include(tiPrimary), {0}}, {"ByName", {}, {1, 0}}}});
    {
      TDBFileIO io;
      io.Open(path, mtDisk, 0, platform::TFileAccess::ReadWrite,
              exclusive ? platform::TFileShare::Exclusive : platform::TFileShare::DenyNone);
      ASSERT_TRUE(io.VerifyPassword("pw"));
      TTableIO table(io);
      table.SetTableName("T");
      table.Open();
      test::TRecordBuffer record(table);
      // Names repeat: i and i + 1000 give the same "n" key, e.g. 0 and 1000 both give "n0"; ByName
      // also keys on ID, so each entry stays distinct, and BLOB sizes cycle through 0 to 89.
      for (int i = 0; i < 1100; ++i) {
        record.Int(0, 0)
            .Text(1, "n" + std::to_string(i * 7919 % 1000))
            .Blob(2, std::vector<std::uint8_t>(i % 90, 1));
        test::Append(table, record);
      }
      // Records 0, 3, ..., 147 are renamed "m0" to "m49" and get BLOBs of p * 5 bytes, so records
      // grow and shrink in place.
      for (int p = 0; p < 50; ++p) {
        TFieldBuffers buffers = record.Buffers();
        table.ReadRecord(buffers, table.RecordList(PhysicalList()), p * 3);
        record.Text(1, "m" + std::to_string(p))
            .Blob(2, std::vector<std::uint8_t>(static_cast<std::size_t>(p * 5), 2));
        buffers = record.Buffers();
        table.ModifyRecord(buffers, p * 3, TFlushMode::Keep);
      }
      table.DeleteRecord(10, TFlushMode::Flush);
      const TRecordList& by_name = table.RecordList(IndexList(1));
      test::TRecordBuffer key(table);
      key.Text(1, "m7");
      // Record 21 (p = 7) now holds "m7", so a prefix search on the first key field must find it
      // in both runs.
      EXPECT_TRUE(table.SearchIndex(key.Buffers(), by_name, 1, {TKeyMatch::Prefix, 1}).Found());
    }
    files.push_back(ReadAll(path));
  }
  // The size check first gives a readable failure before the full byte comparison.
  EXPECT_EQ(files[0].size(), files[1].size());
  EXPECT_TRUE(files[0] == files[1]);
}

// An exclusive open serves reads from its own page cache, kept current by writes. A file
// larger than that cache, read and written at random, with reads and writes across page
// boundaries and past the end and forward scans, must read back as a plain copy of everything
// written says.
TEST_F(TDBFileIOTest, ExclusiveStreamReadsWhatWasWrittenPastItsCacheSize) {
  const std::string path = Path("big");
  // The fixed seed makes every run repeat the same sequence of reads and writes.
  std::mt19937 random(5);
  std::vector<std::uint8_t> model((10u << 20) + 123);  // 10 MiB and a partial page
  for (auto& b : model) {
    b = static_cast<std::uint8_t>(random());
  }
  {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(model.data()),
              static_cast<std::streamsize>(model.size()));
  }
  {
    TDBFileStream stream(path, platform::TFileAccess::ReadWrite, platform::TFileShare::Exclusive);
    constexpr std::size_t kCacheSpan = 2016u * 4096;  // pages this far apart share a cache slot
    std::vector<std::uint8_t> buffer;
    for (int step = 0; step < 4000; ++step) {
      SCOPED_TRACE(step);
      // Lengths run up to 8999 bytes, so one access can span three 4096-byte pages.
      const std::size_t length = random() % 9000;
      // Positions run up to 100 bytes past the end, so reads and writes beyond the file are
      // exercised.
      std::size_t at = random() % (model.size() + 100);
      if (step % 7 == 3 && at >= kCacheSpan) {
        at -= kCacheSpan;  // the page a recent step's slot held before
      }
      if (step % 50 == 25) {
        // A scan: reads walking forward (read ahead into the scan pages), with a write into
        // pages it has read and into pages ahead of it.
        for (int read = 0; read < 400 && at < model.size(); ++read, at += 333) {
          // On reads 50, 147, 244 and 341 the scan writes 2000 bytes behind it, into pages already
          // read, and 9000 ahead, into pages it will read next.
          if (read % 97 == 50) {
            for (const std::size_t where : {at - 2000, at + 9000}) {
              if (where + 16 <= model.size()) {
                buffer.assign(16, static_cast<std::uint8_t>(read));
                stream.WriteAt(where, buffer);
                std::copy(buffer.begin(), buffer.end(),
                          model.begin() + static_cast<std::ptrdiff_t>(where));
              }
            }
          }
          buffer.assign(333, 0xEE);
          // Near the end the expected count is clamped to what the model holds.
          const std::size_t expected = std::min<std::size_t>(333, model.size() - at);
          ASSERT_EQ(stream.ReadAt(at, buffer), expected);
          ASSERT_TRUE(std::equal(buffer.begin(),
                                 buffer.begin() + static_cast<std::ptrdiff_t>(expected),
                                 model.begin() + static_cast<std::ptrdiff_t>(at)));
        }
      } else if (random() % 3 == 0 && at <= model.size()) {
        buffer.resize(length);
        for (auto& b : buffer) {
          b = static_cast<std::uint8_t>(random());
        }
        stream.WriteAt(at, buffer);
        model.resize(std::max(model.size(), at + length));
        std::copy(buffer.begin(), buffer.end(), model.begin() + static_cast<std::ptrdiff_t>(at));
      } else {
        // The buffer is prefilled with 0xEE so bytes left unwritten by the read cannot match by
        // chance.
        buffer.assign(length, 0xEE);
        // A read that starts at or past the end must return 0 bytes.
        const std::size_t expected = at >= model.size() ? 0 : std::min(length, model.size() - at);
        ASSERT_EQ(stream.ReadAt(at, buffer), expected);
        ASSERT_TRUE(std::equal(buffer.begin(),
                               buffer.begin() + static_cast<std::ptrdiff_t>(expected),
                               model.begin() + static_cast<std::ptrdiff_t>(at)));
      }
    }
    ASSERT_EQ(stream.Size(), model.size());
  }
  // Once the stream is closed, the file on disk must equal the model, so every cached write
  // reached it.
  EXPECT_TRUE(ReadAll(path) == model);
}

}  // namespace
}  // namespace database::storage
