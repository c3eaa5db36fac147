/*
 * Tests platform::TFile and the file helpers on real files. Covered are positioned and scattered
 * reads and writes, share modes and byte locks between handles of one process, the watch of
 * openings, creation that refuses taken names, and attributes and MS-DOS date-times set by path or
 * by descriptor. The conversion of those date-times to Unix seconds is checked against mktime.
 * Each TEST_F works in a fresh folder made by SetUp and removed by TearDown; the last test changes
 * TZ instead and restores it before leaving.
 */
#include "platform/file.h"

#include <array>
#include <cstdlib>
#include <ctime>
#include <span>
#include <string>
#include <filesystem>
#include <vector>

#include <gtest/gtest.h>

#include "platform/file_system.h"
#include "platform/file_time.h"

namespace {

class TFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder name joins the process id and the test name, so tests run in sequence or by
    // several processes at once never meet each other's files.
    dir_ = std::filesystem::temp_directory_path() /
           ("qv_file_test_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    // Owner rights are added back before removal so remove_all can enter and empty the folder,
    // whatever permissions a test left on it.
    std::filesystem::permissions(dir_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add);
    std::filesystem::remove_all(dir_);
  }
  std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }

  std::filesystem::path dir_;
};

using platform::TFile;
using platform::TFileAccess;
using platform::TFileCreation;
using platform::TFileShare;

TEST_F(TFileTest, PositionedWritesAndShortReads) {
  TFile file = TFile::Open(PathOf("a.bin"), TFileAccess::ReadWrite, TFileShare::DenyNone,
                           TFileCreation::CreateAlways);
  const std::array<std::uint8_t, 3> data{1, 2, 3};
  // Writing 3 bytes at offset 4 of an empty file leaves a 4-byte gap before them, so the size is
  // 7. Reading 8 bytes at 2 then returns only the 5 that exist (file bytes 2 to 6). Of those,
  // back[2] is file byte 4 (value 1) and back[4] is file byte 6 (value 3).
  file.WriteAt(4, data);
  EXPECT_EQ(file.Size(), 7u);
  std::array<std::uint8_t, 8> back{};
  EXPECT_EQ(file.ReadAt(2, back), 5u);
  EXPECT_EQ(back[2], 1);
  EXPECT_EQ(back[4], 3);
}

// A read into several buffers fills them in order and stops short at the end of the file.
TEST_F(TFileTest, ReadIntoSeveralBuffers) {
  TFile file = TFile::Open(PathOf("v.bin"), TFileAccess::ReadWrite, TFileShare::DenyNone,
                           TFileCreation::CreateAlways);
  const std::array<std::uint8_t, 10> data{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  file.WriteAt(0, data);
  std::array<std::uint8_t, 3> a{};
  std::array<std::uint8_t, 4> b{};
  std::array<std::uint8_t, 8> c{};
  const std::array<std::span<std::uint8_t>, 3> buffers{a, b, c};
  // From position 1 of 10 bytes, 9 remain. a takes 1..3, b takes 4..7, and c receives 8 and 9 in
  // c[0] and c[1]; the rest of c keeps its zeros.
  EXPECT_EQ(file.ReadAt(1, buffers), 9u);
  EXPECT_EQ(a, (std::array<std::uint8_t, 3>{1, 2, 3}));
  EXPECT_EQ(b, (std::array<std::uint8_t, 4>{4, 5, 6, 7}));
  EXPECT_EQ(c[1], 9);
  EXPECT_EQ(c[2], 0);  // not reached: as it was
}

// The watch of one file tells of its opening by another handle, and only of that: an
// opening of another watched file leaves it quiet.
TEST_F(TFileTest, WatchTellsOfAnOpeningOfThisFileOnly) {
  TFile watched = TFile::Open(PathOf("w.bin"), TFileAccess::ReadWrite, TFileShare::DenyNone,
                              TFileCreation::CreateAlways);
  TFile other = TFile::Open(PathOf("o.bin"), TFileAccess::ReadWrite, TFileShare::DenyNone,
                            TFileCreation::CreateAlways);
  ASSERT_TRUE(watched.WatchOpens());
  ASSERT_TRUE(other.WatchOpens());
  // Checking twice with no opening shows that asking does not itself raise the flag.
  EXPECT_FALSE(watched.OpenedSince());
  EXPECT_FALSE(watched.OpenedSince());
  {
    // The scoped handle opens and at once closes o.bin; only the watch on that file may report it.
    const TFile second = TFile::Open(PathOf("o.bin"), TFileAccess::Read, TFileShare::DenyNone);
  }
  EXPECT_FALSE(watched.OpenedSince());
  EXPECT_TRUE(other.OpenedSince());
  {
    const TFile second = TFile::Open(PathOf("w.bin"), TFileAccess::Read, TFileShare::DenyNone);
  }
  EXPECT_TRUE(watched.OpenedSince());
  // The flag is not cleared by reading it.
  EXPECT_TRUE(watched.OpenedSince());  // once opened, for good
}

TEST_F(TFileTest, ExclusiveOpenExcludesOtherHandles) {
  TFile first = TFile::Open(PathOf("x.bin"), TFileAccess::ReadWrite, TFileShare::Exclusive,
                            TFileCreation::CreateAlways);
  try {
    // While the first handle holds the file exclusively, this open must throw EFileError with the
    // SharingViolation reason; after Close the same open succeeds.
    TFile second = TFile::Open(PathOf("x.bin"), TFileAccess::Read, TFileShare::DenyNone);
    FAIL() << "a second handle opened an exclusively held file";
  } catch (const platform::EFileError& error) {
    EXPECT_EQ(error.Reason(), platform::EFileError::TReason::SharingViolation);
  }
  first.Close();
  EXPECT_NO_THROW(TFile::Open(PathOf("x.bin"), TFileAccess::Read, TFileShare::DenyNone));
}

TEST_F(TFileTest, ByteLockExcludesSecondHandleOfSameProcess) {
  TFile a = TFile::Open(PathOf("l.bin"), TFileAccess::ReadWrite, TFileShare::DenyNone,
                        TFileCreation::CreateAlways);
  TFile b = TFile::Open(PathOf("l.bin"), TFileAccess::ReadWrite, TFileShare::DenyNone);
  // Byte locks are held per handle, even within one process: b is refused byte 1 while a holds it,
  // takes byte 2 freely, and gets byte 1 once a unlocks it.
  ASSERT_TRUE(a.TryLockByte(1));
  EXPECT_FALSE(b.TryLockByte(1));
  EXPECT_TRUE(b.TryLockByte(2));
  a.UnlockByte(1);
  EXPECT_TRUE(b.TryLockByte(1));
}

TEST_F(TFileTest, MissingFileReportsNotFound) {
  try {
    TFile::Open(PathOf("none"), TFileAccess::Read, TFileShare::DenyNone);
    FAIL();
  } catch (const platform::EFileError& error) {
    EXPECT_EQ(error.Reason(), platform::EFileError::TReason::NotFound);
  }
}

TEST_F(TFileTest, AttributesAndDosTimes) {
  const std::string path = PathOf("t.txt");
  TFile::Open(path, TFileAccess::ReadWrite, TFileShare::DenyNone, TFileCreation::CreateAlways);
  ASSERT_TRUE(platform::FileSetAttr(path, platform::kFileAttrReadOnly));
  EXPECT_EQ(*platform::FileGetAttr(path) & platform::kFileAttrReadOnly,
            platform::kFileAttrReadOnly);
  ASSERT_TRUE(platform::FileSetAttr(path, 0));
  EXPECT_EQ(*platform::FileGetAttr(path) & platform::kFileAttrReadOnly, 0u);
  // 2015-12-15 10:20:30 local: date (35 << 9) | (12 << 5) | 15, time (10 << 11) | (20 << 5) | 15.
  ASSERT_TRUE(platform::FileSetDosDateTime(path, (35 << 9) | (12 << 5) | 15,
                                           (10 << 11) | (20 << 5) | 15));
  // The time is read back through std::filesystem and broken into local time. tm_year 115 is 2015
  // - 1900, tm_mon 11 is December, and tm_sec 30 is the stored 15 doubled.
  const auto written = std::filesystem::last_write_time(path);
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
      std::chrono::file_clock::to_sys(written).time_since_epoch());
  std::time_t when = seconds.count();
  std::tm local{};
  localtime_r(&when, &local);
  EXPECT_EQ(local.tm_year, 115);
  EXPECT_EQ(local.tm_mon, 11);
  EXPECT_EQ(local.tm_mday, 15);
  EXPECT_EQ(local.tm_hour, 10);
  EXPECT_EQ(local.tm_sec, 30);
  // Month 13 is rejected with false rather than normalised.
  EXPECT_FALSE(platform::FileSetDosDateTime(path, (35 << 9) | (13 << 5) | 15, 0));
  // ForceDirectories makes the missing intermediate folders a and a/b as well.
  EXPECT_TRUE(platform::ForceDirectories(PathOf("a/b/c")));
  EXPECT_TRUE(platform::DirectoryExists(PathOf("a/b/c")));
  EXPECT_FALSE(platform::FileExists(PathOf("a/b/c")));
}

TEST_F(TFileTest, CreateNewTakesOnlyAFreeNameAndNoShareLock) {
  const std::string path = PathOf("new.bin");
  // CreateNew gives an empty optional when the name is taken, and throws only on other failures
  // such as a missing parent folder.
  std::optional<TFile> created = TFile::CreateNew(path);
  ASSERT_TRUE(created.has_value());
  const std::array<std::uint8_t, 3> data{7, 8, 9};
  created->WriteAt(0, data);
  // No share lock: another handle opens the file while the creator still holds it.
  EXPECT_NO_THROW(TFile::Open(path, TFileAccess::Read, TFileShare::DenyNone));
  created->Close();
  // A taken name, by a file or by a folder, is reported and left as it was.
  EXPECT_FALSE(TFile::CreateNew(path).has_value());
  EXPECT_EQ(std::filesystem::file_size(path), 3u);
  std::filesystem::create_directories(PathOf("folder"));
  EXPECT_FALSE(TFile::CreateNew(PathOf("folder")).has_value());
  // CreateUnshared empties a file in the way and refuses a folder.
  TFile::CreateUnshared(path).Close();
  EXPECT_EQ(std::filesystem::file_size(path), 0u);
  EXPECT_THROW(TFile::CreateUnshared(PathOf("folder")), platform::EFileError);
  EXPECT_THROW(TFile::CreateNew(PathOf("no/such/folder/x")), platform::EFileError);
}

TEST_F(TFileTest, TimeAndAttributesThroughTheDescriptor) {
  const std::string path = PathOf("d.txt");
  std::optional<TFile> file = TFile::CreateNew(path);
  ASSERT_TRUE(file.has_value());
  // 2015-12-15 10:20:30 local.
  ASSERT_TRUE(file->SetDosDateTime((35 << 9) | (12 << 5) | 15, (10 << 11) | (20 << 5) | 15));
  EXPECT_FALSE(file->SetDosDateTime((35 << 9) | (13 << 5) | 15, 0));  // month 13
  ASSERT_TRUE(file->SetAttr(platform::kFileAttrReadOnly));
  file->Close();
  // FileGetDosDateTime packs the date into the high 16 bits and the time into the low 16.
  EXPECT_EQ(platform::FileGetDosDateTime(path),
            (std::uint32_t{(35 << 9) | (12 << 5) | 15} << 16) | ((10 << 11) | (20 << 5) | 15));
  EXPECT_EQ(*platform::FileGetAttr(path) & platform::kFileAttrReadOnly,
            platform::kFileAttrReadOnly);
  TFile again = TFile::Open(path, TFileAccess::Read, TFileShare::DenyNone);
  // Clearing the attribute works even through a handle opened only for reading.
  ASSERT_TRUE(again.SetAttr(0));
  EXPECT_EQ(*platform::FileGetAttr(path) & platform::kFileAttrReadOnly, 0u);
}

// The conversion of MS-DOS local date-times agrees with the C library's mktime, in a zone with
// daylight saving, on both sides of its changes and in winter and summer.
TEST(DosDateTimeToUnixSeconds, AgreesWithMktimeInAZoneWithDaylightSaving) {
  // TZ is saved, set to a zone with daylight saving, and applied with tzset so both the conversion
  // and mktime see it; the same steps restore it at the end.
  const char* old_zone = std::getenv("TZ");
  const std::string saved = old_zone != nullptr ? old_zone : "";
  ::setenv("TZ", "Europe/Paris", 1);
  ::tzset();
  struct TCase {
    int year, month, day, hour, minute, second;
  };
  // 2016-03-27 01:59:58 and 03:00 lie either side of the spring change, and 2016-10-30 01:30 and
  // 03:30 either side of the autumn one. 2038-01-19 04:14:06 in winter time is one second below
  // 2^31 Unix seconds, and 2107-12-31 23:59:58 is the largest value the 7-bit year and halved
  // seconds can hold.
  constexpr TCase kCases[] = {
      {1980, 1, 1, 0, 0, 0},    {2015, 12, 15, 10, 20, 30}, {2016, 3, 27, 1, 59, 58},
      {2016, 3, 27, 3, 0, 0},   {2016, 7, 14, 23, 59, 58},  {2016, 10, 30, 1, 30, 0},
      {2016, 10, 30, 3, 30, 0}, {2038, 1, 19, 4, 14, 6},    {2107, 12, 31, 23, 59, 58},
  };
  for (const TCase& c : kCases) {
    SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month) + "-" +
                 std::to_string(c.day) + " " + std::to_string(c.hour) + ":" +
                 std::to_string(c.minute));
    const auto date = static_cast<std::uint16_t>(((c.year - 1980) << 9) | (c.month << 5) | c.day);
    // MS-DOS times keep seconds divided by 2, so every case uses even seconds to match mktime
    // exactly.
    const auto time = static_cast<std::uint16_t>((c.hour << 11) | (c.minute << 5) | (c.second / 2));
    std::tm local{};
    local.tm_year = c.year - 1900;
    local.tm_mon = c.month - 1;
    local.tm_mday = c.day;
    local.tm_hour = c.hour;
    local.tm_min = c.minute;
    local.tm_sec = c.second;
    // -1 lets mktime decide whether daylight saving applies, as the conversion must.
    local.tm_isdst = -1;
    EXPECT_EQ(platform::DosDateTimeToUnixSeconds(date, time), std::int64_t{std::mktime(&local)});
  }
  // Day 0 and hour 24 give no value.
  EXPECT_FALSE(platform::DosDateTimeToUnixSeconds((35 << 9) | (2 << 5) | 0, 0));  // day 0
  EXPECT_FALSE(platform::DosDateTimeToUnixSeconds((35 << 9) | (2 << 5) | 1, 24 << 11));
  if (old_zone != nullptr) {
    ::setenv("TZ", saved.c_str(), 1);
  } else {
    ::unsetenv("TZ");
  }
  ::tzset();
}

}  // namespace
