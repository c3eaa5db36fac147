#pragma once
// Comma-separated values as RFC 4180 has them, for dbtool's export and import: fields
// separated by commas, records ended by CRLF (a bare LF read as well), a field holding a
// comma, a quote, CR or LF enclosed in quotes with each quote doubled.

#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error.h"

namespace dbtool {

// A record that is not RFC 4180 (a quote inside an unquoted field, text after a closing
// quote, a quoted field the input ends in) or not UTF-8 text. The text is UTF-8, ready to
// print.
class ECsvError final : public platform::EError {
 public:
  explicit ECsvError(const std::string& message) : EError(message) {}
};

// `field` as one CSV field: quoted when it must be.
std::string CsvField(std::string_view field);
// The fields as one record, CRLF included.
std::string CsvRecord(const std::vector<std::string>& fields);

// Reads records from a stream, counting its lines so that a record can be named by the line it
// starts on.
class TCsvReader final {
 public:
  explicit TCsvReader(std::istream& in) : in_(in) {}
  // The next record's fields, or nullopt at the end of the input. Raises ECsvError, also for
  // a record whose bytes are not well-formed UTF-8; the reader cannot go on after that.
  std::optional<std::vector<std::string>> Next();
  // The line (from 1) the record Next() last returned starts on.
  long long RecordLine() const { return record_line_; }

 private:
  std::istream& in_;
  long long line_ = 1;         // the line the reader is on
  long long record_line_ = 0;  // the line the last record started on
};

}  // namespace dbtool
