#pragma once
// The record an installation leaves in its folder R of what it installed, so that
// `quorvex_setup --uninstall` can take it away again: the file "uninstall.jsonl" in R, JSON
// lines in the journal's form (install_journal.h). Each installation into R appends to it: a
// header line
//   {"installation":"Quorvex_Plus","version":"5.4","build":"1","path":P,"root":R}
// then one line per change it is about to make, written before the change is made, so that
// a run stopped at any point (a kill, a power cut) leaves nothing the record does not name:
// the folders it creates, the files it writes with their size and CRC-32 ("new":true when
// nothing was there before), the renamed and deleted files, the shortcuts and the registry
// values; and, once every step went through, {"completed":true}. A named thing that was
// never made is passed over by the uninstallation. The uninstall reads all of it, a later
// line about a path replacing an earlier one.

#include <cstdint>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/core/install_journal.h"
#include "platform/file.h"

namespace app {

inline constexpr char kUninstallRecordName[] = "uninstall.jsonl";

// Writes the record of one installation. The changes announced before R exists (the folders
// of R's chain) wait in memory until Open() finds R; every line after that reaches the file
// (the system's own buffers) before the call returns.
class TUninstallRecordWriter final : public IInstallJournal {
 public:
  // `root`: R, `path`: P, both Windows form as the installation uses them.
  TUninstallRecordWriter(std::string root, std::string path);
  TUninstallRecordWriter(const TUninstallRecordWriter&) = delete;
  TUninstallRecordWriter& operator=(const TUninstallRecordWriter&) = delete;

  // Once R exists, opens the record for appending (dropping the cut last line a stopped run
  // may have left) and writes the header and the waiting lines; while R does not exist, does
  // nothing. Raises EInstallError naming the file and the system's reason when R exists but
  // the record cannot be written in it.
  void Open();
  bool IsOpen() const { return file_.has_value(); }
  // The record's path, R + "\uninstall.jsonl".
  std::string FileName() const;

  void FolderCreated(const std::string& path) override;
  void FileWritten(const std::string& path, std::uint64_t size, std::uint32_t crc32) override;
  void FileRenamed(const std::string& from, const std::string& to) override;
  void FileDeleted(const std::string& path) override;
  void ShortcutSaved(const std::string& path, const std::string& target,
                     const std::string& working_directory) override;
  void RegistryValueWritten(const std::string& key, const std::string& name,
                            const std::string& value) override;
  void FileBackedUp(const std::string& from, const std::string& to) override;
  // A package file about to be written where nothing is: if the installation does not
  // complete, the uninstallation takes it away whatever it holds by then.
  void NewFile(const std::string& path, std::uint64_t size, std::uint32_t crc32);
  // Every step went through.
  void Completed();

 private:
  // Writes `lines` (JSON lines, each ending in a line break) to the file once it is open, or
  // keeps them waiting. Raises EInstallError when the file refuses them.
  void Append(const std::string& lines);
  // Passes one change through the JSON form and on to Append.
  template <class TWrite>
  void Write(TWrite write);

  std::string root_;
  std::string path_;
  std::string waiting_;
  std::optional<platform::TFile> file_;
  std::uint64_t end_ = 0;  // bytes in the file: where the next line goes
};

// Tests stop an installation at each of its writes through this: called before each line
// reaches the file (`written` false) and after (`written` true). Empty in the product.
inline std::function<void(bool written)> TEST_RecordLineHook;

// What the records in one folder say was installed, every path in Windows form.
struct TUninstallRecord {
  struct TFile {
    std::string path;
    std::uint64_t size = 0;
    std::uint32_t crc32 = 0;
    // Written where nothing was by an installation that did not complete: its own leftover,
    // taken away whatever it holds.
    bool unfinished = false;
  };
  struct TShortcut {
    std::string path;
    std::string target;
    std::string working_directory;
  };
  struct TRegistryValue {
    std::string key;
    std::string name;
    std::string value;
  };
  // Notes on what was passed over (a last line cut short by a stopped run).
  std::vector<std::string> notes;
  std::string root;                    // R, as the last installation named it
  std::string path;                    // P, as the last installation named it
  std::vector<std::string> folders;    // created, outermost first, each once
  std::vector<TFile> files;            // present after the installation, each once
  std::vector<TShortcut> shortcuts;    // each file once, as last saved
  std::vector<TRegistryValue> values;  // each name once, as last written
};

// Reads the record in the folder `root` (Windows form); nothing when there is none or it
// holds no whole line (a run stopped the moment it made R). A last
// line cut short (a run stopped while writing it, before its change began) is passed over
// with a note; any other damage raises EInstallError naming the line.
std::optional<TUninstallRecord> ReadUninstallRecord(const std::string& root);

// `path` in the form two Windows paths compare in: separators not doubled, none at the end,
// letters in lower case.
std::string PathKey(const std::string& path);

}  // namespace app
