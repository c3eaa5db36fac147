/*
 * Keeps a REGEDIT4 text as a list of lines with their own line ends, so an edit rewrites only the
 * lines it touches and Text gives everything else back byte for byte. Parse splits and checks the
 * content; Locate, DeleteValue and DeleteKeyIfEmpty walk the lines by section header, matching key
 * and value names without regard to Windows-1252 case. ValueSpan makes a value continued over
 * several lines by trailing "\" count as one unit, so reading, rewriting and removing never split
 * it.
 */
#include "platform/registry_text.h"

#include "platform/error.h"

namespace platform {
namespace {

constexpr std::string_view kSignature = "REGEDIT4";
constexpr std::string_view kCrLf = "\r\n";

// Only spaces and tabs count as blanks.
std::string_view TrimRight(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
    text.remove_suffix(1);
  }
  return text;
}

bool IsBlank(std::string_view text) {
  return TrimRight(text).empty();
}

// Windows-1252 letters to lower case: ASCII, the accented letters 0xC0-0xDE (but the
// multiplication sign 0xD7), and the four pairs in 0x80-0x9F.
char FoldCase(char ch) {
  // Example: 'A' (0x41) gives 0x61 and 0xC9 gives 0xE9; 0x8A moves by 0x10 to 0x9A instead.
  const auto byte = static_cast<unsigned char>(ch);
  if ((byte >= 'A' && byte <= 'Z') || (byte >= 0xC0 && byte <= 0xDE && byte != 0xD7)) {
    return static_cast<char>(byte + 0x20);
  }
  switch (byte) {
    case 0x8A:  // S caron
    case 0x8C:  // OE
    case 0x8E:  // Z caron
      return static_cast<char>(byte + 0x10);
    case 0x9F:  // Y diaeresis
      return static_cast<char>(0xFF);
    default:
      return ch;
  }
}

// Each byte folds on its own, so names of different lengths never match.
bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (FoldCase(a[i]) != FoldCase(b[i])) {
      return false;
    }
  }
  return true;
}

// The key named by a section header line, or nothing when the line is not one.
std::optional<std::string_view> SectionName(std::string_view line) {
  // Trailing blanks are ignored, leading ones are not; "[]" names the empty key.
  const std::string_view trimmed = TrimRight(line);
  if (trimmed.size() < 2 || trimmed.front() != '[' || trimmed.back() != ']') {
    return std::nullopt;
  }
  return trimmed.substr(1, trimmed.size() - 2);
}

// Reads a quoted text starting at line[pos] == '"', undoing the escapes; leaves `pos` after
// the closing quote. False when the closing quote is missing.
bool ReadQuoted(std::string_view line, std::size_t& pos, std::string& out) {
  out.clear();
  // A "\" takes the next character as it is; a "\" as the last character is kept itself. Example:
  // "a\"b" reads as a"b.
  for (++pos; pos < line.size(); ++pos) {
    if (line[pos] == '"') {
      ++pos;
      return true;
    }
    if (line[pos] == '\\' && pos + 1 < line.size()) {
      ++pos;
    }
    out += line[pos];
  }
  return false;
}

// The inverse of ReadQuoted.
std::string Quoted(std::string_view text) {
  std::string out = "\"";
  for (const char ch : text) {
    if (ch == '\\' || ch == '"') {
      out += '\\';
    }
    out += ch;
  }
  out += '"';
  return out;
}

std::size_t SkipBlanks(std::string_view line, std::size_t pos) {
  while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) {
    ++pos;
  }
  return pos;
}

struct TValueLine {
  std::string name;
  std::optional<std::string> data;  // nothing for a value that is not a well-formed string
  bool continued = false;           // a hex value going on in the next line
};

// Parses `"name"=...` or `@=...`; nothing when the line is no value assignment.
std::optional<TValueLine> ParseValueLine(std::string_view line) {
  // "@" stands for the default value and leaves the name empty.
  TValueLine value;
  std::size_t pos = SkipBlanks(line, 0);
  if (pos < line.size() && line[pos] == '@') {
    ++pos;
  } else if (pos >= line.size() || line[pos] != '"' || !ReadQuoted(line, pos, value.name)) {
    return std::nullopt;
  }
  pos = SkipBlanks(line, pos);
  if (pos >= line.size() || line[pos] != '=') {
    return std::nullopt;
  }
  pos = SkipBlanks(line, pos + 1);
  if (pos < line.size() && line[pos] == '"') {
    std::string data;
    // Quoted data followed by anything but blanks leaves the data empty, so ReadString treats the
    // value as no string.
    if (ReadQuoted(line, pos, data) && SkipBlanks(line, pos) == line.size()) {
      value.data = std::move(data);
    }
  } else {
    // Other kinds of data, such as hex, carry no string; a trailing "\" says the value goes on in
    // the next line.
    const std::string_view trimmed = TrimRight(line);
    value.continued = !trimmed.empty() && trimmed.back() == '\\';
  }
  return value;
}

void CheckStorable(const std::string& text) {
  // A line break would split the value over lines when read back, and NUL makes Parse reject the
  // file.
  if (text.find_first_of(std::string_view("\0\r\n", 3)) != std::string::npos) {
    throw EPlatformError("A registry value name or data cannot hold a line break or NUL");
  }
}

}  // namespace

// The text of a missing file: the signature line and one blank line.
TRegistryText::TRegistryText()
    : lines_{{std::string(kSignature), std::string(kCrLf)}, {std::string(), std::string(kCrLf)}} {}

TRegistryText TRegistryText::Parse(std::string_view content, const std::string& shown_name) {
  TRegistryText text;
  // Empty content reads as a missing file, not as damage.
  if (content.empty()) {
    return text;
  }
  const auto damaged = [&shown_name](const std::string& why) {
    return EPlatformError("The registry file \"" + shown_name + "\" is damaged: " + why);
  };
  if (content.find('\0') != std::string_view::npos) {
    throw damaged("it holds a NUL byte");
  }
  // Line ends are kept as found: "\r\n", "\n", or "" for an unterminated last line. Example:
  // "a\r\nb" gives "a" with "\r\n" and "b" with "".
  text.lines_.clear();
  std::size_t start = 0;
  while (start < content.size()) {
    const std::size_t newline = content.find('\n', start);
    TLine line;
    if (newline == std::string_view::npos) {
      line.text = content.substr(start);
      start = content.size();
    } else {
      const bool crlf = newline > start && content[newline - 1] == '\r';
      line.text = content.substr(start, newline - start - (crlf ? 1 : 0));
      line.end = crlf ? kCrLf : "\n";
      start = newline + 1;
    }
    // A line starting with "[" that is no complete header is refused, so it can never pass as part
    // of the section above it.
    if (!line.text.empty() && line.text.front() == '[' && !SectionName(line.text)) {
      throw damaged("a key name is not closed by \"]\"");
    }
    text.lines_.push_back(std::move(line));
  }
  // Content is not empty here, so there is at least one line.
  if (TrimRight(text.lines_.front().text) != kSignature) {
    throw damaged("it does not start with REGEDIT4");
  }
  return text;
}

std::string TRegistryText::Text() const {
  std::string out;
  for (const TLine& line : lines_) {
    out += line.text;
    out += line.end;
  }
  return out;
}

// Example: a hex value whose first two lines end in "\" spans three lines. A section header always
// ends the span, even after a trailing "\".
std::size_t TRegistryText::ValueSpan(std::size_t index) const {
  const std::optional<TValueLine> value = ParseValueLine(lines_[index].text);
  std::size_t span = 1;
  if (value && value->continued) {
    while (index + span < lines_.size() && !SectionName(lines_[index + span].text)) {
      const std::string_view trimmed = TrimRight(lines_[index + span].text);
      ++span;
      if (trimmed.empty() || trimmed.back() != '\\') {
        break;
      }
    }
  }
  return span;
}

TRegistryText::TLocation TRegistryText::Locate(const std::string& key,
                                               const std::string& name) const {
  // insert_at ends up after the key's last non-blank line, or right after its header; with
  // repeated headers of one key the last section seen decides.
  TLocation location;
  bool in_key = false;
  for (std::size_t i = 1; i < lines_.size();) {  // line 0 is the signature
    const std::string& text = lines_[i].text;
    if (const std::optional<std::string_view> section = SectionName(text)) {
      in_key = EqualNoCase(*section, key);
      if (in_key) {
        location.key_found = true;
        location.insert_at = i + 1;
      }
      ++i;
      continue;
    }
    const std::size_t span = ValueSpan(i);
    if (in_key) {
      if (!IsBlank(text)) {
        // Blank lines do not move insert_at, so a new value goes before the blank line separating
        // sections.
        location.insert_at = i + span;
      }
      std::optional<TValueLine> value = ParseValueLine(text);
      if (value && EqualNoCase(value->name, name)) {
        location.value_found = true;
        location.value_line = i;
        location.value_lines = span;
        location.stored_name = std::move(value->name);
        location.data = std::move(value->data);
      }
    }
    i += span;
  }
  return location;
}

std::optional<std::string> TRegistryText::ReadString(const std::string& key,
                                                     const std::string& name) const {
  return Locate(key, name).data;
}

void TRegistryText::WriteString(const std::string& key, const std::string& name,
                                const std::string& value) {
  // Checked before any line changes, so a refused write leaves the text as it was.
  CheckStorable(name);
  CheckStorable(value);
  const TLocation location = Locate(key, name);
  const auto assignment = [&value](const std::string& value_name) {
    return (value_name.empty() ? std::string("@") : Quoted(value_name)) + "=" + Quoted(value);
  };

  // A rewritten value keeps the name's stored spelling and replaces all its continuation lines
  // with one line.
  if (location.value_found) {
    const auto first = lines_.begin() + static_cast<std::ptrdiff_t>(location.value_line);
    // The rewritten line keeps the line end of the last line it replaces.
    TLine line{assignment(location.stored_name),
               lines_[location.value_line + location.value_lines - 1].end};
    lines_.erase(first, first + static_cast<std::ptrdiff_t>(location.value_lines));
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(location.value_line),
                  std::move(line));
    return;
  }
  // A line added after an unterminated last line first ends that line.
  const auto end_last_line = [this] {
    if (lines_.back().end.empty()) {
      lines_.back().end = kCrLf;
    }
  };
  if (location.key_found) {
    // Inserting at the very end first terminates the last line, which may have had no line end.
    if (location.insert_at == lines_.size()) {
      end_last_line();
    }
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(location.insert_at),
                  TLine{assignment(name), std::string(kCrLf)});
    return;
  }
  // A missing key becomes a new section at the end, set off by a blank line and followed by one.
  end_last_line();
  if (!IsBlank(lines_.back().text)) {
    lines_.push_back({std::string(), std::string(kCrLf)});
  }
  lines_.push_back({"[" + key + "]", std::string(kCrLf)});
  lines_.push_back({assignment(name), std::string(kCrLf)});
  lines_.push_back({std::string(), std::string(kCrLf)});
}

// Removes every matching value in every section of the key; after an erase `i` stays, as the next
// line has moved to it.
bool TRegistryText::DeleteValue(const std::string& key, const std::string& name) {
  bool deleted = false;
  bool in_key = false;
  for (std::size_t i = 1; i < lines_.size();) {
    if (const std::optional<std::string_view> section = SectionName(lines_[i].text)) {
      in_key = EqualNoCase(*section, key);
      ++i;
      continue;
    }
    const std::size_t span = ValueSpan(i);
    const std::optional<TValueLine> value = in_key ? ParseValueLine(lines_[i].text) : std::nullopt;
    if (value && EqualNoCase(value->name, name)) {
      const auto first = lines_.begin() + static_cast<std::ptrdiff_t>(i);
      lines_.erase(first, first + static_cast<std::ptrdiff_t>(span));
      deleted = true;
      continue;
    }
    i += span;
  }
  return deleted;
}

bool TRegistryText::DeleteKeyIfEmpty(const std::string& key) {
  // Example: for key "A\B" a section "A\B\C" is a subkey and keeps the key.
  const std::string below = key + "\\";
  std::vector<std::size_t> headers;  // the key's section header lines
  bool in_key = false;
  for (std::size_t i = 1; i < lines_.size(); ++i) {
    if (const std::optional<std::string_view> section = SectionName(lines_[i].text)) {
      in_key = EqualNoCase(*section, key);
      if (in_key) {
        headers.push_back(i);
      } else if (section->size() > below.size() &&
                 EqualNoCase(section->substr(0, below.size()), below)) {
        return false;  // a subkey
      }
      continue;
    }
    // Any non-blank line counts, value or not, so such a key is never removed.
    if (in_key && !IsBlank(lines_[i].text)) {
      return false;
    }
  }
  if (headers.empty()) {
    return false;
  }
  // Each header goes with the blank lines of its section; the blank line before it, which
  // separated it from what came before, stays as the file's separator.
  for (auto header = headers.rbegin(); header != headers.rend(); ++header) {
    std::size_t end = *header + 1;
    // Only blank lines can lie before the next header here, as any other line made the function
    // return false.
    while (end < lines_.size() && !SectionName(lines_[end].text)) {
      ++end;
    }
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(*header),
                 lines_.begin() + static_cast<std::ptrdiff_t>(end));
  }
  return true;
}

}  // namespace platform
