#pragma once
// The record an installation leaves in its folder R of what it installed, so that
// `quorvex_setup --uninstall` can take it away again: the file "uninstall.jsonl" in R, JSON
// lines in the journal's form (install_journal.h). Each installation into R appends to it: a
// header line
//   {"installation":"Quorvex_Plus","version":"5.4","build":"1","path":P,"root":R}
// then one line per change it made: the folders it created, the files it wrote with their
// size and CRC-32, the renamed and deleted files, the shortcuts and the registry values. The
// uninstall reads all of it, a later line about a path replacing an earlier one.

#include <cstdint>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/install_journal.h"

namespace app {

inline constexpr char kUninstallRecordName[] = "uninstall.jsonl";

// Writes the record of one installation. The changes made before R exists (the folders of
// R's chain) wait in memory until Open() finds R; every line after that goes to the file at
// once.
class TUninstallRecordWriter final : public IInstallJournal {
 public:
  // `root`: R, `path`: P, both Windows form as the installation uses them.
  TUninstallRecordWriter(std::string root, std::string path);
  TUninstallRecordWriter(const TUninstallRecordWriter&) = delete;
  TUninstallRecordWriter& operator=(const TUninstallRecordWriter&) = delete;

  // Once R exists, opens the record for appending and writes the header and the waiting
  // lines; while R does not exist, does nothing (the lines keep waiting). Raises
  // EInstallError when R exists but the record cannot be written in it.
  void Open();

  void FolderCreated(const std::string& path) override;
  void FileWritten(const std::string& path, std::uint64_t size, std::uint32_t crc32) override;
  void FileRenamed(const std::string& from, const std::string& to) override;
  void FileDeleted(const std::string& path) override;
  void ShortcutSaved(const std::string& path, const std::string& target,
                     const std::string& working_directory) override;
  void RegistryValueWritten(const std::string& key, const std::string& name,
                            const std::string& value) override;

 private:
  // The journal the next line goes to: the file once open, else the waiting lines.
  IInstallJournal& Lines();
  // Raises EInstallError when a line could not be written to the file.
  void CheckWritten();

  std::string root_;
  std::string path_;
  std::ostringstream waiting_;
  std::ofstream file_;
  TJsonLinesJournal waiting_journal_{waiting_};
  TJsonLinesJournal file_journal_{file_};
};

// What the records in one folder say was installed, every path in Windows form.
struct TUninstallRecord {
  struct TFile {
    std::string path;
    std::uint64_t size = 0;
    std::uint32_t crc32 = 0;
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
  std::string root;                    // R, as the last installation named it
  std::string path;                    // P, as the last installation named it
  std::vector<std::string> folders;    // created, outermost first, each once
  std::vector<TFile> files;            // present after the installation, each once
  std::vector<TShortcut> shortcuts;    // each file once, as last saved
  std::vector<TRegistryValue> values;  // each name once, as last written
};

// Reads the record in the folder `root` (Windows form); nothing when there is none. Raises
// EInstallError naming the line when the record is damaged.
std::optional<TUninstallRecord> ReadUninstallRecord(const std::string& root);

// `path` in the form two Windows paths compare in: separators not doubled, none at the end,
// letters in lower case.
std::string PathKey(const std::string& path);

}  // namespace app
