#pragma once
// The journal of an installation: every change it makes to the machine, in the order it
// makes them. The installation procedure, the finish page and the unattended mode report
// their changes here; the log (--log FILE) and the uninstall record write them down as JSON
// lines, one object per change:
//   {"change":"folder","path":P}
//   {"change":"file","path":P,"size":N,"crc32":"89abcdef"}
//   {"change":"rename","from":P,"to":P}
//   {"change":"delete","path":P}
//   {"change":"shortcut","path":P,"target":T,"working_directory":D}
//   {"change":"record","table":T,"values":{"Field":"text",...}}
//   {"change":"registry","key":K,"name":N,"value":V}
//   {"change":"address","address":A}
//   {"change":"backup","from":P,"to":P}
//   {"change":"uninstall_record","path":P}
// and, when the installation ends on an error (or stops before its commit point), a last
// {"error":TEXT}. Paths are Windows form; every text is UTF-8 in the lines and
// Windows-1252 in the calls.

#include <cstdint>
#include <fstream>
#include <iosfwd>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/error.h"

namespace app {

// A record's fields as written, each value as the table shows it in text.
using TFieldTexts = std::vector<std::pair<std::string, std::string>>;

// Receives the changes. Every method does nothing unless overridden.
class IInstallJournal {
 public:
  virtual ~IInstallJournal() = default;
  virtual void FolderCreated(const std::string& /*path*/) {}
  virtual void FileWritten(const std::string& /*path*/, std::uint64_t /*size*/,
                           std::uint32_t /*crc32*/) {}
  virtual void FileRenamed(const std::string& /*from*/, const std::string& /*to*/) {}
  virtual void FileDeleted(const std::string& /*path*/) {}
  virtual void ShortcutSaved(const std::string& /*path*/, const std::string& /*target*/,
                             const std::string& /*working_directory*/) {}
  virtual void RecordWritten(const std::string& /*table*/, const TFieldTexts& /*values*/) {}
  virtual void RegistryValueWritten(const std::string& /*key*/, const std::string& /*name*/,
                                    const std::string& /*value*/) {}
  virtual void AddressOpened(const std::string& /*address*/) {}
  // A file of the user's data copied aside before the installation replaces it.
  virtual void FileBackedUp(const std::string& /*from*/, const std::string& /*to*/) {}
  // The record of what the installation makes, kept in its folder for the uninstallation.
  virtual void UninstallRecordCreated(const std::string& /*path*/) {}
  // The error that ended the installation; nothing follows it.
  virtual void Failed(const std::string& /*error*/) {}
};

// Writes each change as one JSON line to a stream, pushed out at once, so that whatever
// stops the process later leaves every line before it complete.
class TJsonLinesJournal final : public IInstallJournal {
 public:
  // `out` is not owned and must outlive the journal.
  explicit TJsonLinesJournal(std::ostream& out) : out_(out) {}

  void FolderCreated(const std::string& path) override;
  void FileWritten(const std::string& path, std::uint64_t size, std::uint32_t crc32) override;
  void FileRenamed(const std::string& from, const std::string& to) override;
  void FileDeleted(const std::string& path) override;
  void ShortcutSaved(const std::string& path, const std::string& target,
                     const std::string& working_directory) override;
  void RecordWritten(const std::string& table, const TFieldTexts& values) override;
  void RegistryValueWritten(const std::string& key, const std::string& name,
                            const std::string& value) override;
  void AddressOpened(const std::string& address) override;
  void FileBackedUp(const std::string& from, const std::string& to) override;
  void UninstallRecordCreated(const std::string& path) override;
  void Failed(const std::string& error) override;

 private:
  // Writes `line` (UTF-8 JSON) and a line end, and flushes.
  void Line(const std::string& line);

  std::ostream& out_;
};

// Passes every change on to two journals, in this order. Neither is owned; both must
// outlive it.
class TJournalPair final : public IInstallJournal {
 public:
  TJournalPair(IInstallJournal& first, IInstallJournal& second) : first_(first), second_(second) {}

  void FolderCreated(const std::string& path) override;
  void FileWritten(const std::string& path, std::uint64_t size, std::uint32_t crc32) override;
  void FileRenamed(const std::string& from, const std::string& to) override;
  void FileDeleted(const std::string& path) override;
  void ShortcutSaved(const std::string& path, const std::string& target,
                     const std::string& working_directory) override;
  void RecordWritten(const std::string& table, const TFieldTexts& values) override;
  void RegistryValueWritten(const std::string& key, const std::string& name,
                            const std::string& value) override;
  void AddressOpened(const std::string& address) override;
  void FileBackedUp(const std::string& from, const std::string& to) override;
  void UninstallRecordCreated(const std::string& path) override;
  void Failed(const std::string& error) override;

 private:
  IInstallJournal& first_;
  IInstallJournal& second_;
};

// The log of this process: the journal the program installs for --log, or one that keeps
// nothing.
IInstallJournal& InstallLog();

// Installs `journal` (not owned; must outlive the guard) as the log and restores the one
// before when it goes.
class TInstallLogGuard final {
 public:
  explicit TInstallLogGuard(IInstallJournal& journal);
  ~TInstallLogGuard();
  TInstallLogGuard(const TInstallLogGuard&) = delete;
  TInstallLogGuard& operator=(const TInstallLogGuard&) = delete;

 private:
  IInstallJournal* previous_;  // not owned
};

// The log file cannot be created.
class ELogError final : public platform::EError {
 public:
  explicit ELogError(const std::string& message) : EError(message) {}
};

// The log file of --log FILE: the file is created anew (replacing one of that name) and
// takes the process's log for as long as this object lives.
class TInstallLogFile final {
 public:
  // Raises ELogError "cannot write the log "FILE": <the system's reason>" when the file
  // cannot be created.
  explicit TInstallLogFile(const std::string& file_name);
  TInstallLogFile(const TInstallLogFile&) = delete;
  TInstallLogFile& operator=(const TInstallLogFile&) = delete;

 private:
  std::ofstream file_;
  TJsonLinesJournal journal_{file_};
  std::unique_ptr<TInstallLogGuard> guard_;
};

}  // namespace app
