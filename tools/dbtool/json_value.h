#pragma once
// dbtool's JSON. Documents are nlohmann's ordered values, so that an object keeps its members
// in the order they were read or set (a record line lists its fields in table order). On top
// of the library this file keeps the tool's own terms: a parse whose error says what and
// where, typed reads that raise the tool's error on a value of another kind, and a writer
// whose text stays the one the tool has always printed (integral numbers without ".0",
// control characters other than \n, \r and \t as \u00XX, no spaces).

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/error.h"

namespace dbtool {

using TJson = nlohmann::ordered_json;

// Raised for text that is not JSON, or for a value of another kind than the one needed.
class EJsonError : public platform::EError {
 public:
  explicit EJsonError(const std::string& message) : EError(message) {}
};

// A number too large for a double ("1e400"): its text, and the member of the outermost
// object that holds it ("" when it lies in no such member).
class EJsonNumberRange final : public EJsonError {
 public:
  EJsonNumberRange(const std::string& message, std::string number, std::string member)
      : EJsonError(message), number_(std::move(number)), member_(std::move(member)) {}
  const std::string& Number() const { return number_; }
  const std::string& Member() const { return member_; }

 private:
  std::string number_;
  std::string member_;
};

// Parses one JSON value filling the whole text (blanks around it allowed). Raises
// EJsonError saying what is wrong and at which character: text that is not JSON or not
// UTF-8, a NUL byte anywhere (the whole text is read, never only what comes before it), and
// EJsonNumberRange for a number beyond the range of a double.
TJson ParseJson(std::string_view text);

// Compact JSON text on one line.
std::string WriteJson(const TJson& value);

bool AsBoolean(const TJson& value);
double AsNumber(const TJson& value);
// The number as an integer; raises unless it is one ("... is out of range" for a whole
// number beyond int64).
std::int64_t AsInteger(const TJson& value);
const std::string& AsString(const TJson& value);
const TJson::array_t& Items(const TJson& value);
const TJson::object_t& Members(const TJson& value);
// The member named `key`, or null when absent; raises unless `value` is an object.
const TJson* Find(const TJson& value, std::string_view key);

}  // namespace dbtool
