#include "tools/dbtool/csv.h"

namespace dbtool {

std::string CsvField(std::string_view field) {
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
      return fields;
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
      return fields;
    }
    if (state == TState::AfterQuote) {
      throw ECsvError("text after the closing quote of a field");
    }
    fields.back() += c;
    state = TState::Plain;
  }
}

}  // namespace dbtool
