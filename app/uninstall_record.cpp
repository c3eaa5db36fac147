/*
 * Writes and reads the uninstall record one folder holds, as JSON lines. The writer sends each
 * journal call through Lines(): into an in-memory stream until Open() finds the folder, then
 * straight into the appended file, checking the stream after every line. The reader replays every
 * line in order: header lines set root and path, and changes are folded into lists matched by
 * PathKey, so a later line about a path replaces an earlier one. A line that does not parse or
 * lacks a member raises EInstallError with its line number.
 */
#include "app/uninstall_record.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "app/install.h"
#include "platform/code_page.h"
#include "platform/file_system.h"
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
  // The cast to unsigned makes bytes above 0x7F compare as 0x80 to 0xFF rather than as negative
  // values; each capital lies 0x20 below its small letter, so 'A' (0x41) becomes 'a' (0x61).
  const auto byte = static_cast<unsigned char>(ch);
  if ((byte >= 'A' && byte <= 'Z') || (byte >= 0xC0 && byte <= 0xDE && byte != 0xD7)) {
    return static_cast<char>(byte + 0x20);
  }
  return ch;
}

// The text of member `name` of a record line, in Windows-1252; raises when it is missing or
// not a text.
std::string Text(const TJson& line, const char* name) {
  // A missing member and a member of another JSON type both raise; the reader adds the file name
  // and line number to the message.
  const auto member = line.find(name);
  if (member == line.end() || !member->is_string()) {
    throw EInstallError(std::string("\"") + name + "\" is missing");
  }
  return platform::Utf8ToAnsi(member->get<std::string>());
}

}  // namespace

TUninstallRecordWriter::TUninstallRecordWriter(std::string root, std::string path)
    : root_(std::move(root)), path_(std::move(path)) {}

// Returns without effect once the file is open or while R is missing, so it can be called again
// and again. The header goes in before the waiting lines, so a reader always meets the header
// first.
void TUninstallRecordWriter::Open() {
  if (file_.is_open() || !platform::DirectoryExists(root_)) {
    return;
  }
  // Append mode lets a second installation into R add its header and lines after the first's.
  // Binary mode keeps '\n' from being written as a carriage return and line feed on Windows.
  file_.open(platform::ToHostPath(RecordFile(root_)), std::ios::binary | std::ios::app);
  if (!file_) {
    throw EInstallError("Cannot write the uninstall record \"" + RecordFile(root_) + "\"");
  }
  TJson header = TJson::object();
  header["installation"] = "Quorvex_Plus";
  header["version"] = "5.4";
  header["build"] = "1";
  header["path"] = platform::AnsiToUtf8(path_);
  header["root"] = platform::AnsiToUtf8(root_);
  file_ << header.dump() << '\n' << waiting_.str();
  file_.flush();
  // The waiting stream is emptied once its text is in the file, so nothing is written twice.
  waiting_.str("");
  CheckWritten();
}

IInstallJournal& TUninstallRecordWriter::Lines() {
  if (file_.is_open()) {
    return file_journal_;
  }
  return waiting_journal_;
}

// While the file is closed the lines go to memory, and nothing is checked. Once it is open, a
// failed write leaves the stream's fail state set, and every later call raises too.
void TUninstallRecordWriter::CheckWritten() {
  if (file_.is_open() && !file_) {
    throw EInstallError("Cannot write the uninstall record \"" + RecordFile(root_) + "\"");
  }
}

// Every journal call has the same shape: write through Lines(), then CheckWritten(), so a failed
// write raises at the change that caused it.
void TUninstallRecordWriter::FolderCreated(const std::string& path) {
  Lines().FolderCreated(path);
  CheckWritten();
}

void TUninstallRecordWriter::FileWritten(const std::string& path, std::uint64_t size,
                                         std::uint32_t crc32) {
  Lines().FileWritten(path, size, crc32);
  CheckWritten();
}

void TUninstallRecordWriter::FileRenamed(const std::string& from, const std::string& to) {
  Lines().FileRenamed(from, to);
  CheckWritten();
}

void TUninstallRecordWriter::FileDeleted(const std::string& path) {
  Lines().FileDeleted(path);
  CheckWritten();
}

void TUninstallRecordWriter::ShortcutSaved(const std::string& path, const std::string& target,
                                           const std::string& working_directory) {
  Lines().ShortcutSaved(path, target, working_directory);
  CheckWritten();
}

void TUninstallRecordWriter::RegistryValueWritten(const std::string& key, const std::string& name,
                                                  const std::string& value) {
  Lines().RegistryValueWritten(key, name, value);
  CheckWritten();
}

std::string PathKey(const std::string& path) {
  std::string key;
  key.reserve(path.size());
  for (const char ch : path) {
    // A separator is skipped while the last character kept is already one, so a run of any length
    // leaves one.
    if (ch == '\\' && !key.empty() && key.back() == '\\') {
      continue;
    }
    key += Lower(ch);
  }
  while (key.size() > 1 && key.back() == '\\' && key[key.size() - 2] != ':') {
    key.pop_back();
  }
  return key;
}

// A record that is missing or cannot be opened gives nullopt. The root defaults to the folder
// asked for, in case the file holds no header line.
std::optional<TUninstallRecord> ReadUninstallRecord(const std::string& root) {
  std::ifstream in(platform::ToHostPath(RecordFile(root)), std::ios::binary);
  if (!in) {
    return std::nullopt;
  }
  TUninstallRecord record;
  record.root = root;
  // Later lines about a path replace earlier ones; each list keeps its first order.
  const auto find_by_path = [](auto& list, const std::string& path) {
    return std::find_if(list.begin(), list.end(),
                        [&path](const auto& item) { return PathKey(item.path) == PathKey(path); });
  };
  std::size_t line_no = 0;
  // Every line is counted, blank ones too, so the number in an error message matches the line in
  // the file.
  for (std::string text; std::getline(in, text);) {
    ++line_no;
    // Skips blank lines, including the lone carriage return left by a line that ends in a carriage
    // return and line feed.
    if (text.find_first_not_of(" \t\r") == std::string::npos) {
      continue;
    }
    try {
      const TJson line = TJson::parse(text);
      if (!line.is_object()) {
        throw EInstallError("not an object");
      }
      // Any line with an "installation" member counts as a header. Each header overwrites root and
      // path, so the last installation's names win.
      if (line.contains("installation")) {
        record.root = Text(line, "root");
        record.path = Text(line, "path");
        continue;
      }
      const std::string change = Text(line, "change");
      if (change == "folder") {
        const std::string path = Text(line, "path");
        // A folder already listed is not added again; the list keeps the order in which folders
        // first appeared.
        if (std::none_of(record.folders.begin(), record.folders.end(),
                         [&path](const std::string& f) { return PathKey(f) == PathKey(path); })) {
          record.folders.push_back(path);
        }
      } else if (change == "file") {
        const auto size = line.find("size");
        const std::string crc = Text(line, "crc32");
        // The CRC must be exactly eight lower-case hexadecimal digits, such as "0000abcd", so it
        // always fits in 32 bits. Upper-case digits are rejected as damage.
        if (size == line.end() || !size->is_number_unsigned() || crc.size() != 8 ||
            crc.find_first_not_of("0123456789abcdef") != std::string::npos) {
          throw EInstallError("a file needs its size and CRC-32");
        }
        TUninstallRecord::TFile file{Text(line, "path"), size->get<std::uint64_t>(),
                                     static_cast<std::uint32_t>(std::stoul(crc, nullptr, 16))};
        // A file written again replaces its entry where it stands, keeping the list's first order.
        if (const auto known = find_by_path(record.files, file.path); known != record.files.end()) {
          *known = std::move(file);
        } else {
          record.files.push_back(std::move(file));
        }
      } else if (change == "rename") {
        // A rename whose source is not listed is ignored. A file already listed under the target
        // is marked with an empty path and erased after the rename, so the renamed entry keeps the
        // source's place and only one entry holds the target.
        const std::string to = Text(line, "to");
        if (const auto known = find_by_path(record.files, Text(line, "from"));
            known != record.files.end()) {
          if (const auto old = find_by_path(record.files, to); old != record.files.end()) {
            old->path.clear();  // replaced by the renamed file
          }
          known->path = to;
          std::erase_if(record.files, [](const auto& f) { return f.path.empty(); });
        }
      } else if (change == "delete") {
        // Removes the entry with that path key; deleting a path that is not listed changes
        // nothing.
        const std::string path = Text(line, "path");
        std::erase_if(record.files,
                      [&path](const auto& f) { return PathKey(f.path) == PathKey(path); });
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
              return PathKey(v.key) == PathKey(value.key) && PathKey(v.name) == PathKey(value.name);
            });
        if (known != record.values.end()) {
          *known = std::move(value);
        } else {
          record.values.push_back(std::move(value));
        }
      } else {
        throw EInstallError("unknown change \"" + change + "\"");
      }
    } catch (const nlohmann::json::exception&) {
      throw EInstallError("The uninstall record \"" + RecordFile(root) + "\" is damaged at line " +
                          std::to_string(line_no) + ": not JSON");
    } catch (const EInstallError& error) {
      throw EInstallError("The uninstall record \"" + RecordFile(root) + "\" is damaged at line " +
                          std::to_string(line_no) + ": " + error.what());
    }
  }
  return record;
}

}  // namespace app
