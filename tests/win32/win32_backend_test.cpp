// What the Win32 backend does differently from the POSIX one, against Windows' own services:
// share modes and the byte lock between two processes, the registry read back through the
// registry API, shortcuts read back through the shell's link object, and special folders.

#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "database/access/session.h"
#include "database/access/table.h"
#include "platform/file.h"
#include "platform/file_system.h"
#include "platform/registry.h"
#include "platform/shell_link.h"
#include "platform/windows_path.h"
#include "tests/database/access/access_test_util.h"

#undef DeleteFile
#undef MessageBox

namespace database::access {
namespace {

namespace fs = std::filesystem;
using test::ExpectDatabaseError;

// The probe process holding `path` as `command` says, started and seen holding; it is waited
// for when the guard goes.
class TProbe final {
 public:
  // Builds one command line that quotes the probe executable, the held file and the ready file.
  // CreateProcessW gets line.data() because it may write into its command-line buffer. The
  // constructor then polls every 5 ms, for at most 20 s, until the probe creates the ready file.
  TProbe(const std::string& command, const fs::path& path, const fs::path& ready, int millis) {
    std::wstring line = L"\"" + fs::path(QV_WIN32_PROBE).wstring() + L"\" " +
                        fs::path(command).wstring() + L" \"" + path.wstring() + L"\" \"" +
                        ready.wstring() + L"\" " + std::to_wstring(millis);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    started_ = CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                              &startup, &process_) != 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (started_ && !fs::exists(ready) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Holding is decided after the wait. A probe that never started, failed to take hold, or was
    // too slow leaves it false, which the tests' ASSERT_TRUE turns into a stop.
    holding_ = fs::exists(ready);
  }
  // The destructor blocks until the probe exits, so the probe has let go of the file before the
  // test goes on to clean up.
  ~TProbe() { ExitCode(); }
  TProbe(const TProbe&) = delete;
  TProbe& operator=(const TProbe&) = delete;

  bool Holding() const { return holding_; }
  // The first call waits for the probe, closes both handles and caches the code. Later calls
  // return the cached value, and 99 stays when the process never started.
  DWORD ExitCode() {
    DWORD code = 99;
    if (started_) {
      WaitForSingleObject(process_.hProcess, INFINITE);
      GetExitCodeProcess(process_.hProcess, &code);
      CloseHandle(process_.hProcess);
      CloseHandle(process_.hThread);
      started_ = false;
      exit_code_ = code;
    }
    return exit_code_;
  }

 private:
  PROCESS_INFORMATION process_{};
  bool started_ = false;
  bool holding_ = false;
  DWORD exit_code_ = 99;
};

class TWin32Test : public test::AccessTest {};

TEST_F(TWin32Test, AFileOpenedWithoutSharingElsewhereIsASharingViolation) {
  const std::string path = MakeDatabase({{"A", 1}});
  TProbe probe("hold-exclusive", path, Path("ready"), 1500);
  ASSERT_TRUE(probe.Holding());
  try {
    // Requesting only read access with no sharing restriction still fails, because the probe
    // opened the file with a share mode of 0.
    platform::TFile::Open(path, platform::TFileAccess::Read, platform::TFileShare::DenyNone);
    ADD_FAILURE() << "opened a file another process holds without sharing";
  } catch (const platform::EFileError& error) {
    EXPECT_EQ(error.Reason(), platform::EFileError::TReason::SharingViolation);
    EXPECT_EQ(std::string(error.what()),
              "Cannot open file \"" + path + "\": it is being used by another process");
  }
  // Through a cursor: the open error of the file, as it stands.
  TTable cursor(nullptr);
  cursor.SetDatabaseName(path);
  cursor.SetTableName("Societe");
  try {
    cursor.Open();
    ADD_FAILURE() << "a cursor opened a file another process holds without sharing";
  } catch (const platform::EFileError& error) {
    EXPECT_EQ(error.Reason(), platform::EFileError::TReason::SharingViolation);
  }
  EXPECT_FALSE(cursor.Active());
  // This waits out the probe's 1500 ms hold; 0 means it held the file and released it normally.
  EXPECT_EQ(probe.ExitCode(), 0u);
}

// Inside one process an Exclusive open also blocks a DenyNone open. Once Close releases the
// handle, the same open succeeds.
TEST_F(TWin32Test, ExclusiveOpensExcludeEachOtherInOneProcess) {
  const std::string path = MakeDatabase({{"A", 1}});
  platform::TFile first = platform::TFile::Open(path, platform::TFileAccess::ReadWrite,
                                                platform::TFileShare::Exclusive);
  EXPECT_THROW(
      platform::TFile::Open(path, platform::TFileAccess::Read, platform::TFileShare::DenyNone),
      platform::EFileError);
  first.Close();
  EXPECT_NO_THROW(
      platform::TFile::Open(path, platform::TFileAccess::Read, platform::TFileShare::DenyNone));
}

TEST_F(TWin32Test, TheByteLockOfAnotherProcessIsWaitedForThenTimesOut) {
  const std::string path = MakeDatabase({{"A", 1}});
  TSession session(nullptr);
  session.SetSessionName("Locking");
  session.SetLockRetryCount(3);
  session.SetLockWaitTime(20);
  TTable cursor(nullptr);
  cursor.SetSessionName("Locking");
  cursor.SetDatabaseName(path);
  cursor.SetTableName("Societe");

  TProbe probe("hold-byte", path, Path("ready"), 1500);
  ASSERT_TRUE(probe.Holding());
  platform::TFile mine =
      platform::TFile::Open(path, platform::TFileAccess::Read, platform::TFileShare::DenyNone);
  // Confirms the probe really holds byte 1 before the timing starts, so the timeout cannot come
  // from anything else.
  EXPECT_FALSE(mine.TryLockByte(1));
  const auto start = std::chrono::steady_clock::now();
  ExpectDatabaseError([&] { cursor.Open(); }, "Wait for unlock time out");
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(60));
  EXPECT_FALSE(cursor.Active());

  // Without limit: the open waits until the other process lets go.
  session.SetLockRetryCount(0);
  session.SetLockWaitTime(10);
  cursor.Open();
  EXPECT_EQ(cursor.FieldByName("Societe").AsString(), "A");
  EXPECT_EQ(probe.ExitCode(), 0u);
  // After the probe has exited, byte 1 can be locked here. It is unlocked again so that no lock
  // stays on the file.
  EXPECT_TRUE(mine.TryLockByte(1));
  mine.UnlockByte(1);
}

TEST_F(TWin32Test, RegistryValuesReadBackThroughTheRegistryApi) {
  const std::string key_name = "\\SOFTWARE\\Quorvex Tests\\";
  auto key = platform::TRegistryKey::OpenOrCreate(platform::TRegistryRoot::LocalMachine, key_name);
  ASSERT_TRUE(key.has_value());
  key->WriteString("ZLMC Path", "D:\\Apps\\Soci\xE9t\xE9");
  EXPECT_EQ(key->ReadString("ZLMC Path"), "D:\\Apps\\Soci\xE9t\xE9");
  EXPECT_EQ(key->ReadString("Absent"), std::nullopt);

  // The value is where a 32-bit program reads HKEY_LOCAL_MACHINE\SOFTWARE.
  wchar_t data[64] = {};
  // RegGetValueW takes the buffer size in bytes, here 64 × sizeof(wchar_t), not a count of
  // characters.
  DWORD size = sizeof data;
  ASSERT_EQ(RegGetValueW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\WOW6432Node\\Quorvex Tests", L"ZLMC Path",
                         RRF_RT_REG_SZ, nullptr, data, &size),
            ERROR_SUCCESS);
  EXPECT_EQ(std::wstring(data), L"D:\\Apps\\Soci\u00E9t\u00E9");
  // Removes the key tree so that a later run starts without the value.
  RegDeleteTreeW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\WOW6432Node\\Quorvex Tests");
}

TEST_F(TWin32Test, ShortcutsReadBackThroughTheShellsLinkObject) {
  const std::string link_path = Path("Quorvex.lnk");
  platform::TShellLink link;
  link.SetPath("D:\\Apps\\ZELMORIC\\Quorvex_Plus\\Quorvex.EXE");
  link.SetWorkingDirectory("D:\\Apps\\ZELMORIC\\Quorvex_Plus");
  link.Save(link_path);

  // COM must be initialized on this thread before CoCreateInstance; CoUninitialize at the end
  // balances it.
  ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
  IShellLinkW* shell_link = nullptr;
  ASSERT_TRUE(SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                         IID_IShellLinkW, reinterpret_cast<void**>(&shell_link))));
  IPersistFile* file = nullptr;
  ASSERT_TRUE(
      SUCCEEDED(shell_link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))));
  ASSERT_TRUE(SUCCEEDED(file->Load(fs::path(link_path).wstring().c_str(), STGM_READ)));
  wchar_t target[MAX_PATH] = {};
  wchar_t folder[MAX_PATH] = {};
  // SLGP_RAWPATH returns the target as stored in the link, without expanding it, so the exact
  // string set above can be compared.
  EXPECT_TRUE(SUCCEEDED(shell_link->GetPath(target, MAX_PATH, nullptr, SLGP_RAWPATH)));
  EXPECT_TRUE(SUCCEEDED(shell_link->GetWorkingDirectory(folder, MAX_PATH)));
  EXPECT_EQ(std::wstring(target), L"D:\\Apps\\ZELMORIC\\Quorvex_Plus\\Quorvex.EXE");
  EXPECT_EQ(std::wstring(folder), L"D:\\Apps\\ZELMORIC\\Quorvex_Plus");
  file->Release();
  shell_link->Release();
  CoUninitialize();
}

// For each pair, the backend's path must equal the shell's current path for that CSIDL once
// converted to wide text, and the directory must exist.
TEST_F(TWin32Test, SpecialFoldersAreTheShellsAndExist) {
  for (const auto& [folder, csidl] :
       {std::pair{platform::TSpecialFolder::Desktop, CSIDL_DESKTOPDIRECTORY},
        std::pair{platform::TSpecialFolder::Programs, CSIDL_PROGRAMS},
        std::pair{platform::TSpecialFolder::CommonPrograms, CSIDL_COMMON_PROGRAMS}}) {
    wchar_t shell[MAX_PATH] = {};
    ASSERT_TRUE(SUCCEEDED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, shell)));
    const std::string path = platform::SpecialFolder(folder);
    EXPECT_EQ(fs::path(path).wstring(), std::wstring(shell));
    EXPECT_TRUE(platform::DirectoryExists(path)) << path;
  }
}

}  // namespace
}  // namespace database::access
