/*
 * Writes and reads CSV records. CsvField and CsvRecord quote and join fields on output.
 * TCsvReader::Next parses one record at a time with a small state machine, counting lines so that
 * a record keeps the line it started on, and finally checks every field with IsUtf8.
 */
#include "tools/dbtool/csv.h"

namespace dbtool {
namespace {

// Well-formed UTF-8 as Unicode has it: no overlong form, no surrogate, nothing above U+10FFFF.
bool IsUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    unsigned char low = 0x80;  // the second byte's range
    unsigned char high = 0xBF;
    if (lead < 0x80) {
      length = 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      // After 0xE0 the second byte starts at 0xA0, which refuses overlong forms. After 0xED it
      // stops at 0x9F, which refuses surrogates.
      low = lead == 0xE0 ? 0xA0 : 0x80;
      high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      // After 0xF0 the second byte starts at 0x90, which refuses overlong forms. After 0xF4 it
      // stops at 0x8F, which keeps the code point at or below U+10FFFF.
      low = lead == 0xF0 ? 0x90 : 0x80;
      high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
      return false;
    }
    // A sequence cut off by the end of the text fails.
    if (text.size() - i < length) {
      return false;
    }
    for (std::size_t k = 1; k < length; ++k) {
      const auto c = static_cast<unsigned char>(text[i + k]);
      if (c < (k == 1 ? low : 0x80) || c > (k == 1 ? high : 0xBF)) {
        return false;
      }
    }
    i += length;
  }
  return true;
}

}  // namespace

std::string CsvField(std::string_view field) {
  // A field without a comma, quote, CR or LF is written as it is. a"b becomes "a""b" and 1,2
  // becomes "1,2".
  if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
    return std::string(field);
  }
  std::string quoted = "\"";
  for (const char c : field) {
    if (c == '"') {
      quoted += '"';
    }
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

std::string CsvRecord(const std::vector<std::string>& fields) {
  std::string record;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) {
      record += ',';
    }
    record += CsvField(fields[i]);
  }
  record += "\r\n";
  return record;
}

std::optional<std::vector<std::string>> TCsvReader::Next() {
  // The end of input is checked only before a record starts, so the final CRLF yields no extra
  // empty record. An empty line in the middle yields one empty field.
  if (in_.peek() == std::char_traits<char>::eof()) {
    return std::nullopt;
  }
  record_line_ = line_;
  std::vector<std::string> fields(1);
  // Where the reader is inside the current field.
  enum class TState { Start, Plain, Quoted, AfterQuote } state = TState::Start;
  for (;;) {
    const int got = in_.get();
    if (got == std::char_traits<char>::eof()) {
      if (state == TState::Quoted) {
        throw ECsvError("a quoted field is not closed");
      }
      break;
    }
    const char c = static_cast<char>(got);
    if (state == TState::Quoted) {
      if (c == '"') {
        state = TState::AfterQuote;
      } else {
        if (c == '\n') {
          ++line_;
        }
        fields.back() += c;
      }
      continue;
    }
    if (c == '"') {
      if (state == TState::Start) {
        state = TState::Quoted;
      } else if (state == TState::AfterQuote) {
        fields.back() += '"';  // a doubled quote
        state = TState::Quoted;
      } else {
        throw ECsvError("a quote inside an unquoted field");
      }
      continue;
    }
    if (c == ',') {
      fields.emplace_back();
      state = TState::Start;
      continue;
    }
    if (c == '\r' && in_.peek() == '\n') {
      continue;  // CRLF ends the record at its LF
    }
    if (c == '\n') {
      ++line_;
      break;
    }
    if (state == TState::AfterQuote) {
      throw ECsvError("text after the closing quote of a field");
    }
    fields.back() += c;
    state = TState::Plain;
  }
  for (const std::string& field : fields) {
    if (!IsUtf8(field)) {
      throw ECsvError("the text is not UTF-8 (save the file as UTF-8)");
    }
  }
  return fields;
}

}  // namespace dbtool
