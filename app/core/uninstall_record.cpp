/*
 * Writes and reads the uninstall record, a file of JSON lines in the installation folder. The
 * writer turns each journal call into one line through TJsonLinesJournal and hands it to Append.
 * Append keeps lines in memory until Open has found the folder, created or reopened the file, cut
 * any partial last line and written the header. From then on, each line is written at end_ and
 * end_ moves past it. ReadUninstallRecord replays every line in order, merges repeated paths
 * through PathKey, and marks the files written where nothing was by a run that never reached its
 * completed line.
 */
#include "app/core/uninstall_record.h"

#include <algorithm>
#include <span>
#include <nlohmann/json.hpp>

#include "app/core/install_error.h"
#include "app/core/install_layout.h"
#include "platform/code_page.h"
#include "platform/file_system.h"
#include "platform/host_path.h"
#include "platform/whole_file.h"
#include "platform/windows_path.h"

namespace app {
namespace {

using TJson = nlohmann::ordered_json;

std::string RecordFile(const std::string& root) {
  return root + "\\" + kUninstallRecordName;
}

// Windows-1252 letters to lower case: ASCII and the accented capitals 0xC0-0xDE (but the
// multiplication sign), as far as file names need.
char Lower(char ch) {
  // The cast to unsigned makes bytes above 0x7F compare as 0x80-0xFF rather than as negative
  // values. Adding 0x20 maps a capital to its small letter in both ranges, e.g. 'A' 0x41 becomes
  // 0x61 and 0xC9 becomes 0xE9.
  const auto byte = static_cast<unsigned char>(ch);
  if ((byte >= 'A' && byte <= 'Z') || (byte >= 0xC0 && byte <= 0xDE && byte != 0xD7)) {
    return static_cast<char>(byte + 0x20);
  }
  return ch;
}

// The text of member `name` of a record line, in Windows-1252; raises when it is missing or
// not a text.
std::string Text(const TJson& line, const char* name) {
  const auto member = line.find(name);
  if (member == line.end() || !member->is_string()) {
    throw EInstallError(std::string("\"") + name + "\" is missing");
  }
  // Members are stored as UTF-8 in the file and converted back to Windows-1252, the form the rest
  // of the code uses for paths.
  return platform::Utf8ToAnsi(member->get<std::string>());
}

}  // namespace

TUninstallRecordWriter::TUninstallRecordWriter(std::string root, std::string path)
    : root_(std::move(root)), path_(std::move(path)) {}

std::string TUninstallRecordWriter::FileName() const {
  return RecordFile(root_);
}

void TUninstallRecordWriter::Open() {
  // A second call once open returns at once. So does any call while R is still missing, and the
  // announced folders keep waiting in waiting_ until a later call finds R.
  if (file_.has_value() || !platform::DirectoryExists(root_)) {
    return;
  }
  const std::string name = RecordFile(root_);
  try {
    // When CreateNew yields nothing, the existing record is opened read-write instead, so this run
    // appends after the lines of earlier installations into R.
    std::optional<platform::TFile> file = platform::TFile::CreateNew(name);
    if (!file) {
      file = platform::TFile::Open(name, platform::TFileAccess::ReadWrite,
                                   platform::TFileShare::DenyNone);
    }
    // A line cut short by a stopped run announced a change that never began: it goes, so
    // that the record stays whole lines.
    std::uint64_t end = file->Size();
    if (end > 0) {
      // Example: a 6-byte content "{a}\n{b" has its last line break at index 3, so end becomes 4
      // and the two bytes of the cut line are truncated. Content with no line break at all is
      // truncated to 0.
      std::string text(end, '\0');
      const std::size_t read =
          file->ReadAt(0, std::span(reinterpret_cast<std::uint8_t*>(text.data()), text.size()));
      // ReadAt may return fewer bytes than asked, so only what was read is searched for the last
      // line break.
      text.resize(read);
      const std::size_t last = text.find_last_of('\n');
      end = last == std::string::npos ? 0 : last + 1;
      if (end < text.size()) {
        file->Truncate(end);
      }
    }
    // file_ and end_ are set only after the truncate succeeded. A failure leaves the writer closed
    // with its lines still waiting.
    file_ = std::move(file);
    end_ = end;
  } catch (const platform::EPlatformError& error) {
    throw EInstallError("Cannot write the uninstall record \"" + name + "\": " + error.what());
  }
  // Every run into R starts its lines with its own header. The reader resets root, path and the
  // new-file list at each header.
  TJson header = TJson::object();
  header["installation"] = "Quorvex_Plus";
  header["version"] = "5.4";
  header["build"] = "1";
  header["path"] = platform::AnsiToUtf8(path_);
  header["root"] = platform::AnsiToUtf8(root_);
  // The header and the waiting lines go in one Append, the header first so the waiting folder
  // lines follow it.
  std::string lines = header.dump() + "\n" + waiting_;
  waiting_.clear();
  Append(lines);
}

void TUninstallRecordWriter::Append(const std::string& lines) {
  // Before Open succeeds, lines pile up in order in waiting_, and Open writes them right after the
  // header.
  if (!file_.has_value()) {
    waiting_ += lines;
    return;
  }
  // The hook brackets the write so that a test can stop the run just before and just after a line
  // reaches the file.
  if (TEST_RecordLineHook) {
    TEST_RecordLineHook(false);
  }
  try {
    // Writes at end_: the byte count Open found after cutting a partial line, plus every line
    // written since.
    file_->WriteAt(end_, std::span(reinterpret_cast<const std::uint8_t*>(lines.data()),
                                   lines.size()));
  } catch (const platform::EPlatformError& error) {
    throw EInstallError("Cannot write the uninstall record \"" + RecordFile(root_) +
                        "\": " + error.what());
  }
  // end_ moves only after a successful write; after a failure the exception leaves it where it
  // was.
  end_ += lines.size();
  if (TEST_RecordLineHook) {
    TEST_RecordLineHook(true);
  }
}

// Rendering through TJsonLinesJournal gives the record exactly the journal's line form, and Append
// receives the whole line at once.
template <class TWrite>
void TUninstallRecordWriter::Write(TWrite write) {
  std::ostringstream line;
  TJsonLinesJournal journal(line);
  write(journal);
  Append(line.str());
}

void TUninstallRecordWriter::FolderCreated(const std::string& path) {
  Write([&](IInstallJournal& j) { j.FolderCreated(path); });
}

void TUninstallRecordWriter::FileWritten(const std::string& path, std::uint64_t size,
                                         std::uint32_t crc32) {
  Write([&](IInstallJournal& j) { j.FileWritten(path, size, crc32); });
}

void TUninstallRecordWriter::NewFile(const std::string& path, std::uint64_t size,
                                     std::uint32_t crc32) {
  // Renders the ordinary file line, parses it back and adds "new":true. The line then differs from
  // FileWritten's only by that member, which the reader uses to mark unfinished files.
  std::ostringstream line;
  TJsonLinesJournal journal(line);
  journal.FileWritten(path, size, crc32);
  TJson json = TJson::parse(line.str());
  json["new"] = true;
  Append(json.dump() + "\n");
}

void TUninstallRecordWriter::FileRenamed(const std::string& from, const std::string& to) {
  Write([&](IInstallJournal& j) { j.FileRenamed(from, to); });
}

void TUninstallRecordWriter::FileDeleted(const std::string& path) {
  Write([&](IInstallJournal& j) { j.FileDeleted(path); });
}

void TUninstallRecordWriter::ShortcutSaved(const std::string& path, const std::string& target,
                                           const std::string& working_directory) {
  Write([&](IInstallJournal& j) { j.ShortcutSaved(path, target, working_directory); });
}

void TUninstallRecordWriter::RegistryValueWritten(const std::string& key, const std::string& name,
                                                  const std::string& value) {
  Write([&](IInstallJournal& j) { j.RegistryValueWritten(key, name, value); });
}

void TUninstallRecordWriter::FileBackedUp(const std::string& from, const std::string& to) {
  Write([&](IInstallJournal& j) { j.FileBackedUp(from, to); });
}

void TUninstallRecordWriter::Completed() {
  // The reader only checks that a line contains "completed", and at that line it forgets the run's
  // new files.
  Append("{\"completed\":true}\n");
}

std::string PathKey(const std::string& path) {
  // Example: "C:\Apps\\R\" becomes "c:\apps\r": the doubled separator is collapsed, letters are
  // lowered and the trailing separator is dropped.
  std::string key;
  key.reserve(path.size());
  for (const char ch : path) {
    if (ch == '\\' && !key.empty() && key.back() == '\\') {
      continue;
    }
    key += Lower(ch);
  }
  // The loop stops at a separator that follows ':', so a drive root like "C:\" keeps its
  // backslash, and it stops at size 1, so "\" stays.
  while (key.size() > 1 && key.back() == '\\' && key[key.size() - 2] != ':') {
    key.pop_back();
  }
  return key;
}

std::optional<TUninstallRecord> ReadUninstallRecord(const std::string& root) {
  std::optional<std::string> content;
  try {
    content = platform::ReadWholeFile(platform::HostPath(RecordFile(root)), RecordFile(root));
  } catch (const platform::EPlatformError& error) {
    throw EInstallError(error.what());
  }
  // Without one whole line the installation stopped while making R: there is no record yet.
  if (!content || content->find('\n') == std::string::npos) {
    // An empty optional from ReadWholeFile, or content without a line break, means no record.
    return std::nullopt;
  }
  std::istringstream in(*content);
  // ends_whole is true when the file ends in a line break; otherwise its last line may be cut
  // short.
  const bool ends_whole = content->empty() || content->back() == '\n';
  TUninstallRecord record;
  // The files the installation being read wrote where nothing was, until it completes.
  std::vector<std::string> new_files;
  record.root = root;
  // Later lines about a path replace earlier ones; each list keeps its first order.
  const auto find_by_path = [](auto& list, const std::string& path) {
    return std::find_if(list.begin(), list.end(),
                        [&path](const auto& item) { return PathKey(item.path) == PathKey(path); });
  };
  std::size_t line_no = 0;
  for (std::string text; std::getline(in, text);) {
    ++line_no;
    // last_cut is true only for the final line of a file that does not end in a line break: peek
    // hitting end of file after getline means nothing follows.
    const bool last_cut = in.peek() == std::char_traits<char>::eof() && !ends_whole;
    // Blank lines, including a lone "\r", are skipped.
    if (text.find_first_not_of(" \t\r") == std::string::npos) {
      continue;
    }
    try {
      const TJson line = TJson::parse(text);
      if (!line.is_object()) {
        throw EInstallError("not an object");
      }
      if (line.contains("installation")) {
        // root and path take the latest header's values. Clearing new_files means only the last
        // run's new files can be marked unfinished.
        record.root = Text(line, "root");
        record.path = Text(line, "path");
        new_files.clear();
        continue;
      }
      if (line.contains("completed")) {
        new_files.clear();
        continue;
      }
      // Text raises when "change" is missing, and the catch below reports it with the line number.
      const std::string change = Text(line, "change");
      if (change == "folder") {
        const std::string path = Text(line, "path");
        // A folder is kept once, at its first position, so the outermost-first order holds across
        // runs.
        if (std::none_of(record.folders.begin(), record.folders.end(),
                         [&path](const std::string& f) { return PathKey(f) == PathKey(path); })) {
          record.folders.push_back(path);
        }
      } else if (change == "file") {
        const auto size = line.find("size");
        const std::string crc = Text(line, "crc32");
        // The CRC-32 must be eight lower-case hex digits. E.g. "0a1b2c3d" passes and stoul reads
        // it as 0x0A1B2C3D, while "0A1B2C3D" is damage.
        if (size == line.end() || !size->is_number_unsigned() || crc.size() != 8 ||
            crc.find_first_not_of("0123456789abcdef") != std::string::npos) {
          throw EInstallError("a file needs its size and CRC-32");
        }
        TUninstallRecord::TFile file{Text(line, "path"), size->get<std::uint64_t>(),
                                     static_cast<std::uint32_t>(std::stoul(crc, nullptr, 16))};
        if (const auto is_new = line.find("new"); is_new != line.end() && *is_new == true) {
          new_files.push_back(PathKey(file.path));
        }
        // A later line for the same path replaces its size and CRC-32 in place, keeping the list's
        // first order.
        if (const auto known = find_by_path(record.files, file.path); known != record.files.end()) {
          *known = std::move(file);
        } else {
          record.files.push_back(std::move(file));
        }
      } else if (change == "rename") {
        // Announced before it was made: the file may be under either name, so both stay
        // named (a name with nothing there is passed over). The new name is this
        // installation's own only when nothing was there.
        const std::string to = Text(line, "to");
        // Only a file already listed under "from" is copied to "to", and the "from" entry stays. A
        // rename of an unlisted file adds nothing.
        if (const auto known = find_by_path(record.files, Text(line, "from"));
            known != record.files.end()) {
          TUninstallRecord::TFile renamed = *known;
          renamed.path = to;
          if (const auto old = find_by_path(record.files, to); old != record.files.end()) {
            *old = std::move(renamed);
          } else {
            record.files.push_back(std::move(renamed));
          }
        }
      } else if (change == "delete") {
        // The file stays named: a run stopped before the delete leaves it there.
        Text(line, "path");
      } else if (change == "backup") {
        // A copy of the user's data in BackUp\, which the uninstallation keeps.
        Text(line, "to");
      } else if (change == "shortcut") {
        TUninstallRecord::TShortcut shortcut{Text(line, "path"), Text(line, "target"),
                                             Text(line, "working_directory")};
        if (const auto known = find_by_path(record.shortcuts, shortcut.path);
            known != record.shortcuts.end()) {
          *known = std::move(shortcut);
        } else {
          record.shortcuts.push_back(std::move(shortcut));
        }
      } else if (change == "registry") {
        TUninstallRecord::TRegistryValue value{Text(line, "key"), Text(line, "name"),
                                               Text(line, "value")};
        const auto known =
            std::find_if(record.values.begin(), record.values.end(), [&value](const auto& v) {
              // Key and name are compared through PathKey, so case is ignored; the stored value is
              // the one from the later line.
              return PathKey(v.key) == PathKey(value.key) && PathKey(v.name) == PathKey(value.name);
            });
        if (known != record.values.end()) {
          *known = std::move(value);
        } else {
          record.values.push_back(std::move(value));
        }
      } else {
        // An unknown change rejects the whole record rather than being skipped.
        throw EInstallError("unknown change \"" + change + "\"");
      }
    } catch (const nlohmann::json::exception&) {
      // Only a JSON parse error on the cut last line is excused, ending the reading with
      // everything before it kept. A parse error anywhere else, or an EInstallError on any line,
      // is damage.
      if (last_cut) {
        record.notes.push_back("the last line of " + RecordFile(root) +
                               " was cut short by a stopped run; it is passed over");
        break;
      }
      throw EInstallError("The uninstall record \"" + RecordFile(root) + "\" is damaged at line " +
                          std::to_string(line_no) + ": not JSON");
    } catch (const EInstallError& error) {
      throw EInstallError("The uninstall record \"" + RecordFile(root) + "\" is damaged at line " +
                          std::to_string(line_no) + ": " + error.what());
    }
  }
  // An installation that did not complete: what it wrote where nothing was is its own.
  for (TUninstallRecord::TFile& file : record.files) {
    // Done after all lines, so a later header or completed line has already cleared the list. E.g.
    // a last run with a "new" file line and no completed line leaves that path in new_files, and
    // its file is unfinished.
    file.unfinished =
        std::find(new_files.begin(), new_files.end(), PathKey(file.path)) != new_files.end();
  }
  return record;
}

}  // namespace app
