#pragma once
// The text of a REGEDIT4 file, the form in which the registry keys live on the host. It is
// kept as its lines, each with its own line end, so that writing a value changes that value's
// line and nothing else: every other key, value, comment and unknown line is written back
// byte for byte. TRegistryKey loads, changes and saves it under the file's lock.
//
// The file is Windows-1252 text:
//   REGEDIT4
//   <empty line>
//   [HKEY_LOCAL_MACHINE\SOFTWARE\Software ZELMORIC]
//   "Name"="Value"
//   @="the key's default value"
// In a quoted name or string "\" is written "\\" and '"' is written "\"". Key and value names
// match without letter case, as the registry compares them.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class TRegistryText final {
 public:
  // A new file: "REGEDIT4" and an empty line.
  TRegistryText();

  // Takes the content of a file; an empty content is a new file. Raises EPlatformError
  // "The registry file \"<shown_name>\" is damaged: ..." when the first line is not
  // "REGEDIT4", the text holds a NUL byte, or a line opens a key with "[" and does not close
  // it with "]".
  static TRegistryText Parse(std::string_view content, const std::string& shown_name);

  std::string Text() const;

  // The data of string value `name` of key `key` (its full name, such as
  // "HKEY_LOCAL_MACHINE\SOFTWARE\Software ZELMORIC"); the name "" is the key's default value
  // "@". Nothing when the key or value is missing or the value is not a string. When a value
  // is given more than once the last one counts, as an import of the file would leave it.
  std::optional<std::string> ReadString(const std::string& key, const std::string& name) const;

  // Sets string value `name` of `key` to `value`: rewrites the line of its last assignment
  // (keeping that line's spelling of the name), or adds a line after the last line of the
  // key's last section, or appends a new section at the end. New lines end with CR LF.
  // Raises EPlatformError, changing nothing, when the name or value holds a NUL, CR or LF:
  // no line of the file could hold it.
  void WriteString(const std::string& key, const std::string& name, const std::string& value);

  // Removes every assignment of value `name` from the sections of `key`, continuation lines
  // included; every other line stays byte for byte. False when the key had no such value.
  bool DeleteValue(const std::string& key, const std::string& name);

  // Removes the sections of `key` when they hold nothing but blank lines and no other key
  // lies below it ("<key>\..."), as the registry deletes only a key without values or
  // subkeys. True when the key was there and is gone; false when it is missing or not empty.
  bool DeleteKeyIfEmpty(const std::string& key);

 private:
  struct TLine {
    std::string text;  // without its line end
    std::string end;   // "\r\n", "\n", or "" for a last line without one
  };

  // Where a value of a key stands, found by one pass over the lines.
  struct TLocation {
    bool key_found = false;
    std::size_t insert_at = 0;  // after the last non-blank line of the key's last section
    bool value_found = false;
    std::size_t value_line = 0;   // first line of the value's last assignment
    std::size_t value_lines = 0;  // with its continuation lines
    std::string stored_name;
    std::optional<std::string> data;  // the string data, nothing for other value types
  };

  TLocation Locate(const std::string& key, const std::string& name) const;
  // Lines that value line `index` spans: itself and the continuation lines of a hex value.
  std::size_t ValueSpan(std::size_t index) const;

  std::vector<TLine> lines_;
};

}  // namespace platform
