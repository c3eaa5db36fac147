#include "platform/registry.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/error.h"
#include "tests/platform/temp_windows_root.h"

namespace {

namespace fs = std::filesystem;
using platform::TRegistryKey;
using platform::TRegistryRoot;

constexpr char kKeyPath[] = "\\SOFTWARE\\Software ZELMORIC\\";
constexpr char kFileName[] = "HKEY_LOCAL_MACHINE.reg";

// The read-only attribute: no write permission for anyone.
void MakeReadOnly(const fs::path& path) {
  fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
}

void MakeWritable(const fs::path& path) {
  std::error_code ignored;
  fs::permissions(path, fs::perms::owner_write, fs::perm_options::add, ignored);
  if (fs::is_directory(path, ignored)) {
    for (const auto& entry : fs::directory_iterator(path, ignored)) {
      fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add, ignored);
    }
  }
}

class TRegistryKeyTest : public TTempWindowsRoot {
 protected:
  fs::path File() const { return fs::path(Prefix()) / kFileName; }

  void WriteFile(const std::string& content) const {
    std::ofstream(File(), std::ios::binary) << content;
  }
  std::string ReadFile() const {
    std::ifstream in(File(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Every entry below W with its content ("<dir>" for folders), to show that nothing changed.
  std::map<std::string, std::string> Snapshot() const {
    std::map<std::string, std::string> entries;
    if (!fs::is_directory(Prefix())) {
      std::ifstream in(Prefix(), std::ios::binary);
      entries[Prefix()] = {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
      return entries;
    }
    for (const auto& entry : fs::recursive_directory_iterator(Prefix())) {
      std::ifstream in(entry.path(), std::ios::binary);
      entries[entry.path().string()] =
          entry.is_directory()
              ? "<dir>"
              : std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return entries;
  }
  TRegistryKey Open() const {
    std::optional<TRegistryKey> key =
        TRegistryKey::OpenOrCreate(TRegistryRoot::LocalMachine, kKeyPath);
    if (!key) {
      throw std::runtime_error("the key did not open");
    }
    return *key;
  }
};

TEST_F(TRegistryKeyTest, FirstWriteCreatesTheFile) {
  EXPECT_EQ(platform::RegistryFilePath(), File().string());
  TRegistryKey key = Open();
  EXPECT_FALSE(fs::exists(File()));  // opening alone writes no registry file
  EXPECT_EQ(key.ReadString("ZLMC Path"), std::nullopt);
  key.WriteString("ZLMC Application", "Quorvex_Plus");
  key.WriteString("ZLMC Version", "5.4");
  key.WriteString("ZLMC Build", "1");
  key.WriteString("ZLMC Path", "D:\\ZELMORIC\\Quorvex_Plus");
  EXPECT_EQ(ReadFile(),
            "REGEDIT4\r\n"
            "\r\n"
            "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Software ZELMORIC]\r\n"
            "\"ZLMC Application\"=\"Quorvex_Plus\"\r\n"
            "\"ZLMC Version\"=\"5.4\"\r\n"
            "\"ZLMC Build\"=\"1\"\r\n"
            "\"ZLMC Path\"=\"D:\\\\ZELMORIC\\\\Quorvex_Plus\"\r\n"
            "\r\n");
  EXPECT_EQ(Open().ReadString("ZLMC Path"), "D:\\ZELMORIC\\Quorvex_Plus");
  // The folder holds the file alone: no lock file, no leftover of the writes.
  EXPECT_EQ(std::distance(fs::directory_iterator(Prefix()), fs::directory_iterator()), 1);
}

// Writes change the value's own line, or add one line to the key's section or one section;
// every other byte stays, line ends, comments, other keys and a hex value on two lines included.
TEST_F(TRegistryKeyTest, WritesKeepEverythingElseByteForByte) {
  const std::string before =
      "REGEDIT4\r\n"
      "\r\n"
      "; made by hand\r\n"
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Other]\r\n"
      "\"ZLMC Path\"=\"elsewhere\"\n"
      "\"Bin\"=hex:01,02,\\\r\n"
      "  03,04\r\n"
      "something regedit would not know\r\n"
      "\r\n"
      "[hkey_local_machine\\software\\SOFTWARE ZELMORIC]\r\n"
      "\"zlmc path\"=hex(2):43,00,\\\r\n"
      "  3a,00\r\n"
      "\"ZLMC Version\"=\"5.3\"   \r\n"
      "\r\n"
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Last]\r\n"
      "@=\"default\"";
  WriteFile(before);
  struct TCase {
    const char* key_path;
    const char* name;
    const char* value;
    const char* file_after;
  };
  const TCase cases[] = {
      // A value of another type is replaced whole (both its lines), keeping its spelling.
      {kKeyPath, "ZLMC Path", "D:\\Apps",
       "REGEDIT4\r\n"
       "\r\n"
       "; made by hand\r\n"
       "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Other]\r\n"
       "\"ZLMC Path\"=\"elsewhere\"\n"
       "\"Bin\"=hex:01,02,\\\r\n"
       "  03,04\r\n"
       "something regedit would not know\r\n"
       "\r\n"
       "[hkey_local_machine\\software\\SOFTWARE ZELMORIC]\r\n"
       "\"zlmc path\"=\"D:\\\\Apps\"\r\n"
       "\"ZLMC Version\"=\"5.3\"   \r\n"
       "\r\n"
       "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Last]\r\n"
       "@=\"default\""},
      // A new value joins its key's section, before the blank line that closes it.
      {kKeyPath, "ZLMC Build", "1",
       "REGEDIT4\r\n"
       "\r\n"
       "; made by hand\r\n"
       "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Other]\r\n"
       "\"ZLMC Path\"=\"elsewhere\"\n"
       "\"Bin\"=hex:01,02,\\\r\n"
       "  03,04\r\n"
       "something regedit would not know\r\n"
       "\r\n"
       "[hkey_local_machine\\software\\SOFTWARE ZELMORIC]\r\n"
       "\"zlmc path\"=\"D:\\\\Apps\"\r\n"
       "\"ZLMC Version\"=\"5.3\"   \r\n"
       "\"ZLMC Build\"=\"1\"\r\n"
       "\r\n"
       "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Last]\r\n"
       "@=\"default\""},
      // The default value of a key whose last line has no line end: the line keeps none.
      {"SOFTWARE\\Last", "", "new",
       "REGEDIT4\r\n"
       "\r\n"
       "; made by hand\r\n"
       "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Other]\r\n"
       "\"ZLMC Path\"=\"elsewhere\"\n"
       "\"Bin\"=hex:01,02,\\\r\n"
       "  03,04\r\n"
       "something regedit would not know\r\n"
       "\r\n"
       "[hkey_local_machine\\software\\SOFTWARE ZELMORIC]\r\n"
       "\"zlmc path\"=\"D:\\\\Apps\"\r\n"
       "\"ZLMC Version\"=\"5.3\"   \r\n"
       "\"ZLMC Build\"=\"1\"\r\n"
       "\r\n"
       "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Last]\r\n"
       "@=\"new\""},
      // A new key: the last line gets its end, then a blank line and the new section.
      {"\\SOFTWARE\\New\\", "A", "b",
       "REGEDIT4\r\n"
       "\r\n"
       "; made by hand\r\n"
       "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Other]\r\n"
       "\"ZLMC Path\"=\"elsewhere\"\n"
       "\"Bin\"=hex:01,02,\\\r\n"
       "  03,04\r\n"
       "something regedit would not know\r\n"
       "\r\n"
       "[hkey_local_machine\\software\\SOFTWARE ZELMORIC]\r\n"
       "\"zlmc path\"=\"D:\\\\Apps\"\r\n"
       "\"ZLMC Version\"=\"5.3\"   \r\n"
       "\"ZLMC Build\"=\"1\"\r\n"
       "\r\n"
       "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Last]\r\n"
       "@=\"new\"\r\n"
       "\r\n"
       "[HKEY_LOCAL_MACHINE\\SOFTWARE\\New]\r\n"
       "\"A\"=\"b\"\r\n"
       "\r\n"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.key_path) + " " + c.name);
    std::optional<TRegistryKey> key =
        TRegistryKey::OpenOrCreate(TRegistryRoot::LocalMachine, c.key_path);
    ASSERT_TRUE(key.has_value());
    key->WriteString(c.name, c.value);
    EXPECT_EQ(ReadFile(), c.file_after);
    EXPECT_EQ(key->ReadString(c.name), c.value);
  }
  // Names match without letter case; the value of the other key is its own.
  const TRegistryKey key = Open();
  EXPECT_EQ(key.ReadString("ZLMC VERSION"), "5.3");
  EXPECT_EQ(TRegistryKey::OpenOrCreate(TRegistryRoot::LocalMachine, "SOFTWARE\\Other")
                ->ReadString("ZLMC Path"),
            "elsewhere");
  EXPECT_EQ(
      TRegistryKey::OpenOrCreate(TRegistryRoot::LocalMachine, "SOFTWARE\\Other")->ReadString("Bin"),
      std::nullopt);  // not a string value
}

TEST_F(TRegistryKeyTest, EscapedTextsReadBackEqual) {
  struct TCase {
    std::string name;
    std::string value;
    std::string line;  // as it stands in the file
  };
  const TCase cases[] = {
      {"ZLMC Path", "D:\\", "\"ZLMC Path\"=\"D:\\\\\""},
      {"Quote \"q\"", "say \"hi\"\\", "\"Quote \\\"q\\\"\"=\"say \\\"hi\\\"\\\\\""},
      {"back\\slash", "\\\\server\\share", "\"back\\\\slash\"=\"\\\\\\\\server\\\\share\""},
      {"Soci\xE9t\xE9", "caf\xE9 \x80", "\"Soci\xE9t\xE9\"=\"caf\xE9 \x80\""},
      {"Empty", "", "\"Empty\"=\"\""},
      {"", "default", "@=\"default\""},
  };
  TRegistryKey key = Open();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.line);
    key.WriteString(c.name, c.value);
    EXPECT_NE(ReadFile().find("\r\n" + c.line + "\r\n"), std::string::npos) << ReadFile();
  }
  const TRegistryKey again = Open();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(again.ReadString(c.name), c.value);
  }
}

// Deleting values, then the emptied key, removes those lines and nothing else; a key that
// still holds a value or a subkey stays.
TEST_F(TRegistryKeyTest, DeletingValuesAndAnEmptiedKeyKeepsEverythingElse) {
  const std::string others =
      "REGEDIT4\r\n\r\n; kept\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Other]\r\n\"A\"=\"1\"\r\n\r\n";
  const std::string ours =
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Software ZELMORIC]\r\n\"ZLMC Path\"=\"D:\\\\X\"\r\n"
      "\"Keep\"=hex:01,\\\r\n  02\r\n\r\n";
  const std::string subkey = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Software ZELMORIC\\Sub]\r\n\r\n";
  WriteFile(others + ours + subkey);
  TRegistryKey key = Open();
  EXPECT_TRUE(key.DeleteValue("zlmc path"));
  EXPECT_FALSE(key.DeleteValue("ZLMC Path"));
  EXPECT_TRUE(key.DeleteValue("Keep"));
  EXPECT_FALSE(key.DeleteIfEmpty());  // its subkey keeps it
  EXPECT_EQ(ReadFile(),
            others + "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Software ZELMORIC]\r\n\r\n" + subkey);
  const std::string emptied = ReadFile();
  WriteFile(emptied.substr(0, emptied.size() - subkey.size()));
  EXPECT_TRUE(key.DeleteIfEmpty());
  EXPECT_EQ(ReadFile(), others);
  EXPECT_FALSE(key.DeleteIfEmpty());
}

// A key that cannot be opened gives nothing and leaves W as it was. The failures are ones
// that hold for root too, for whom permission bits deny nothing but the read-only attribute
// still counts.
TEST_F(TRegistryKeyTest, UnopenableKeysGiveNothingAndWriteNothing) {
  // Each prepares W (a fresh empty folder) before the open.
  struct TCase {
    const char* what;
    std::string key_path;
    void (*prepare)(const fs::path& w);
  };
  const TCase cases[] = {
      {"the registry file is a folder", kKeyPath,
       [](const fs::path& w) { fs::create_directory(w / kFileName); }},
      {"W is a plain file", kKeyPath,
       [](const fs::path& w) {
         fs::remove_all(w);
         std::ofstream(w) << "not a folder";
       }},
      {"the file is not REGEDIT4", kKeyPath,
       [](const fs::path& w) {
         std::ofstream(w / kFileName, std::ios::binary)
             << "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE]\r\n";
       }},
      {"a key name is not closed", kKeyPath,
       [](const fs::path& w) {
         std::ofstream(w / kFileName, std::ios::binary)
             << "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\r\n";
       }},
      {"the file holds a NUL", kKeyPath,
       [](const fs::path& w) {
         std::ofstream(w / kFileName, std::ios::binary) << std::string("REGEDIT4\r\n\0\r\n", 13);
       }},
      {"W is read-only", kKeyPath, [](const fs::path& w) { MakeReadOnly(w); }},
      {"W is read-only and holds an old lock file", kKeyPath,
       [](const fs::path& w) {
         std::ofstream(w / (std::string(kFileName) + ".lock")) << "";
         MakeReadOnly(w);
       }},
      {"the registry file is read-only", kKeyPath,
       [](const fs::path& w) {
         std::ofstream(w / kFileName, std::ios::binary) << "REGEDIT4\r\n\r\n";
         MakeReadOnly(w / kFileName);
       }},
      {"a key name with an empty part", "\\SOFTWARE\\\\Software ZELMORIC\\",
       [](const fs::path&) {}},
      {"a key name with a line break", "\\SOFTWARE\\A\r\n[B]", [](const fs::path&) {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    MakeWritable(Prefix());
    fs::remove_all(Prefix());
    fs::create_directories(Prefix());
    c.prepare(Prefix());
    const std::map<std::string, std::string> before = Snapshot();
    EXPECT_FALSE(TRegistryKey::CanOpen(TRegistryRoot::LocalMachine, c.key_path));
    EXPECT_FALSE(TRegistryKey::OpenOrCreate(TRegistryRoot::LocalMachine, c.key_path));
    EXPECT_EQ(Snapshot(), before);
  }
  MakeWritable(Prefix());
}

// A write that fails raises with the reason and leaves the file as it was.
TEST_F(TRegistryKeyTest, FailedWritesLeaveTheFileIntact) {
  const std::string original =
      "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Software ZELMORIC]\r\n\"A\"=\"1\"\r\n";
  struct TCase {
    const char* what;
    std::string name;
    std::string value;
    std::string file_at_write;  // the file as another process left it after the open
    const char* reason;         // in the message
  };
  const TCase cases[] = {
      {"a line break in the value", "A", "1\r\n\"B\"=\"2\"", original, "line break"},
      {"a NUL in the name", std::string("A\0B", 3), "2", original, "NUL"},
      {"the file was damaged since", "A", "2", "REGEDIT5\r\n\"A\"=\"1\"\r\n", "REGEDIT4"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(original);
    TRegistryKey key = Open();
    WriteFile(c.file_at_write);
    try {
      key.WriteString(c.name, c.value);
      ADD_FAILURE() << "written";
    } catch (const platform::EPlatformError& error) {
      EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos) << error.what();
    }
    EXPECT_EQ(ReadFile(), c.file_at_write);
  }

  // The file cannot be replaced: a folder took its place. The folder stays, and no file is
  // left beside it.
  WriteFile(original);
  TRegistryKey key = Open();
  fs::remove(File());
  fs::create_directory(File());
  try {
    key.WriteString("A", "2");
    ADD_FAILURE() << "written";
  } catch (const platform::EPlatformError& error) {
    EXPECT_NE(std::string(error.what()).find("Is a directory"), std::string::npos) << error.what();
  }
  EXPECT_TRUE(fs::is_empty(File()));
  EXPECT_EQ(std::distance(fs::directory_iterator(Prefix()), fs::directory_iterator()), 1);
}

// Processes writing at the same time each read, change and replace the whole file; the lock
// makes them take turns, so no value is lost.
TEST_F(TRegistryKeyTest, ConcurrentWritersLoseNothing) {
  constexpr int kWriters = 4;
  constexpr int kValuesEach = 25;
  std::vector<pid_t> children;
  for (int w = 0; w < kWriters; ++w) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      int failed = 0;
      try {
        TRegistryKey key = Open();
        for (int v = 0; v < kValuesEach; ++v) {
          key.WriteString("W" + std::to_string(w) + "V" + std::to_string(v), std::to_string(v));
        }
      } catch (...) {
        failed = 1;
      }
      ::_exit(failed);
    }
    children.push_back(pid);
  }
  for (const pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const TRegistryKey key = Open();
  for (int w = 0; w < kWriters; ++w) {
    for (int v = 0; v < kValuesEach; ++v) {
      EXPECT_EQ(key.ReadString("W" + std::to_string(w) + "V" + std::to_string(v)),
                std::to_string(v));
    }
  }
}

}  // namespace
