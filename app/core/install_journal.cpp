/*
 * Implements the journals of an installation. TJsonLinesJournal turns each change call into one
 * flushed JSON object per line, converting every text from the ANSI code page to UTF-8.
 * TJournalPair forwards each call to its two journals in turn. A process-wide pointer, set and
 * restored by TInstallLogGuard, chooses the journal InstallLog returns. TInstallLogFile opens a
 * file and installs a JSON-lines journal on it for as long as it lives.
 */
#include "app/core/install_journal.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>
#include <ostream>

#include "platform/code_page.h"
#include "platform/host_path.h"

namespace app {
namespace {

using TJson = nlohmann::ordered_json;

std::string Utf8(const std::string& ansi) {
  return platform::AnsiToUtf8(ansi);
}

// Puts "change" first and then the fields in the order given, because ordered_json keeps insertion
// order; a folder change dumps as {"change":"folder","path":...}.
std::string Change(const char* kind, TJson fields) {
  TJson line = TJson::object();
  line["change"] = kind;
  for (auto& [key, value] : fields.items()) {
    line[key] = std::move(value);
  }
  return line.dump();
}

// Changed only by TInstallLogGuard, which saves the previous value and restores it, so nested
// guards behave like a stack.
IInstallJournal* g_log = nullptr;  // not owned; null: the log keeps nothing

}  // namespace

void TJsonLinesJournal::Line(const std::string& line) {
  out_ << line << '\n';
  out_.flush();
}

void TJsonLinesJournal::FolderCreated(const std::string& path) {
  Line(Change("folder", {{"path", Utf8(path)}}));
}

void TJsonLinesJournal::FileWritten(const std::string& path, std::uint64_t size,
                                    std::uint32_t crc32) {
  // Nine bytes hold eight hex digits and the terminator; %08x pads with zeros, so a CRC of 0x1F is
  // written "0000001f".
  char crc[9];
  std::snprintf(crc, sizeof crc, "%08x", static_cast<unsigned>(crc32));
  Line(Change("file", {{"path", Utf8(path)}, {"size", size}, {"crc32", crc}}));
}

void TJsonLinesJournal::FileRenamed(const std::string& from, const std::string& to) {
  Line(Change("rename", {{"from", Utf8(from)}, {"to", Utf8(to)}}));
}

void TJsonLinesJournal::FileDeleted(const std::string& path) {
  Line(Change("delete", {{"path", Utf8(path)}}));
}

void TJsonLinesJournal::ShortcutSaved(const std::string& path, const std::string& target,
                                      const std::string& working_directory) {
  Line(Change("shortcut", {{"path", Utf8(path)},
                           {"target", Utf8(target)},
                           {"working_directory", Utf8(working_directory)}}));
}

// Names and values are converted to UTF-8 and kept in the given order; a name given twice keeps
// one key, at its first place, with the last value.
void TJsonLinesJournal::RecordWritten(const std::string& table, const TFieldTexts& values) {
  TJson fields = TJson::object();
  for (const auto& [name, value] : values) {
    fields[Utf8(name)] = Utf8(value);
  }
  Line(Change("record", {{"table", Utf8(table)}, {"values", std::move(fields)}}));
}

void TJsonLinesJournal::RegistryValueWritten(const std::string& key, const std::string& name,
                                             const std::string& value) {
  Line(Change("registry", {{"key", Utf8(key)}, {"name", Utf8(name)}, {"value", Utf8(value)}}));
}

void TJsonLinesJournal::AddressOpened(const std::string& address) {
  Line(Change("address", {{"address", Utf8(address)}}));
}

void TJsonLinesJournal::FileBackedUp(const std::string& from, const std::string& to) {
  Line(Change("backup", {{"from", Utf8(from)}, {"to", Utf8(to)}}));
}

void TJsonLinesJournal::UninstallRecordCreated(const std::string& path) {
  Line(Change("uninstall_record", {{"path", Utf8(path)}}));
}

// Unlike every other line, the error line has no "change" key, which is how a reader tells the
// final failure apart from a change.
void TJsonLinesJournal::Failed(const std::string& error) {
  TJson line = TJson::object();
  line["error"] = Utf8(error);
  Line(line.dump());
}

// Each forwarder calls first_ and then second_; if first_ throws, second_ never hears of that
// change.
void TJournalPair::FolderCreated(const std::string& path) {
  first_.FolderCreated(path);
  second_.FolderCreated(path);
}

void TJournalPair::FileWritten(const std::string& path, std::uint64_t size, std::uint32_t crc32) {
  first_.FileWritten(path, size, crc32);
  second_.FileWritten(path, size, crc32);
}

void TJournalPair::FileRenamed(const std::string& from, const std::string& to) {
  first_.FileRenamed(from, to);
  second_.FileRenamed(from, to);
}

void TJournalPair::FileDeleted(const std::string& path) {
  first_.FileDeleted(path);
  second_.FileDeleted(path);
}

void TJournalPair::ShortcutSaved(const std::string& path, const std::string& target,
                                 const std::string& working_directory) {
  first_.ShortcutSaved(path, target, working_directory);
  second_.ShortcutSaved(path, target, working_directory);
}

void TJournalPair::RecordWritten(const std::string& table, const TFieldTexts& values) {
  first_.RecordWritten(table, values);
  second_.RecordWritten(table, values);
}

void TJournalPair::RegistryValueWritten(const std::string& key, const std::string& name,
                                        const std::string& value) {
  first_.RegistryValueWritten(key, name, value);
  second_.RegistryValueWritten(key, name, value);
}

void TJournalPair::AddressOpened(const std::string& address) {
  first_.AddressOpened(address);
  second_.AddressOpened(address);
}

void TJournalPair::FileBackedUp(const std::string& from, const std::string& to) {
  first_.FileBackedUp(from, to);
  second_.FileBackedUp(from, to);
}

void TJournalPair::UninstallRecordCreated(const std::string& path) {
  first_.UninstallRecordCreated(path);
  second_.UninstallRecordCreated(path);
}

void TJournalPair::Failed(const std::string& error) {
  first_.Failed(error);
  second_.Failed(error);
}

// With no guard in place, returns a function-local base journal whose methods do nothing, so
// callers never need a null check.
IInstallJournal& InstallLog() {
  static IInstallJournal nothing;
  return g_log != nullptr ? *g_log : nothing;
}

// Restoring is only right when guards are destroyed in the reverse order of their creation.
TInstallLogGuard::TInstallLogGuard(IInstallJournal& journal) : previous_(g_log) {
  g_log = &journal;
}

TInstallLogGuard::~TInstallLogGuard() {
  g_log = previous_;
}

// file_ and journal_ are built before this body runs, in declaration order, so journal_ already
// refers to file_. The guard is made only after the open succeeds, so an ELogError leaves the
// process log unchanged. Destruction runs in reverse order, which removes the guard before the
// file closes.
TInstallLogFile::TInstallLogFile(const std::string& file_name) {
  // The name comes from the command line in UTF-8: opened through the one host-path route, so
  // that Windows reads it as UTF-8 too rather than in its own code page.
  file_.open(platform::FsPath(file_name), std::ios::binary | std::ios::trunc);
  if (!file_) {
    throw ELogError("cannot write the log \"" + file_name + "\": " + std::strerror(errno));
  }
  guard_ = std::make_unique<TInstallLogGuard>(journal_);
}

}  // namespace app
