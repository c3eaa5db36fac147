#include "tools/dbtool/json_value.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <type_traits>
#include <vector>

namespace dbtool {
namespace {

// The library's description of a parse error without its own prefix ("[json.exception...]
// parse error at line 1, column 5: syntax error while parsing value - ") and without the
// bytes it last read, which may be any bytes of the input. Two descriptions keep the words
// the tool has always used for them.
std::string ParseErrorText(const nlohmann::json::exception& error) {
  std::string what = error.what();
  if (const std::size_t dash = what.find(" - "); dash != std::string::npos) {
    what.erase(0, dash + 3);
  }
  if (const std::size_t last = what.find("; last read:"); last != std::string::npos) {
    what.erase(last);
  }
  if (what.find("ill-formed UTF-8") != std::string::npos) {
    return "invalid UTF-8 in a string";
  }
  if (what.find("surrogate") != std::string::npos) {
    return "lone surrogate in a \\u escape";
  }
  return what;
}

void WriteString(std::string& out, const std::string& text) {
  out += '"';
  for (const char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char escape[8];
          std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
          out += escape;
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

void Write(std::string& out, const TJson& value) {
  switch (value.type()) {
    case TJson::value_t::null:
    case TJson::value_t::discarded:
      out += "null";
      return;
    case TJson::value_t::boolean:
      out += value.get<bool>() ? "true" : "false";
      return;
    case TJson::value_t::number_integer:
      out += std::to_string(value.get<std::int64_t>());
      return;
    case TJson::value_t::number_unsigned:
      out += std::to_string(value.get<std::uint64_t>());
      return;
    case TJson::value_t::number_float: {
      const double number = value.get<double>();
      if (!std::isfinite(number)) {
        out += "null";
        return;
      }
      // The shortest text that reads back as the same double; integral values without ".0".
      char text[40];
      const auto result = std::to_chars(text, text + sizeof text, number);
      out.append(text, result.ptr);
      return;
    }
    case TJson::value_t::string:
      WriteString(out, value.get_ref<const std::string&>());
      return;
    case TJson::value_t::binary:
      out += "null";
      return;
    case TJson::value_t::array: {
      out += '[';
      bool first = true;
      for (const TJson& item : value) {
        out += first ? "" : ",";
        first = false;
        Write(out, item);
      }
      out += ']';
      return;
    }
    case TJson::value_t::object: {
      out += '{';
      bool first = true;
      for (const auto& [key, member] : value.items()) {
        out += first ? "" : ",";
        first = false;
        WriteString(out, key);
        out += ':';
        Write(out, member);
      }
      out += '}';
      return;
    }
  }
}

// Builds the document as the library's own reader does, without recursion, and keeps what
// a refusal needs: where the reader was, in which member of the outermost object, and the
// library's error.
class TDocumentBuilder final {
 public:
  explicit TDocumentBuilder(TJson& root) : root_(root) {}

  bool null() { return Add(TJson(nullptr)) != nullptr; }
  bool boolean(bool value) { return Add(TJson(value)) != nullptr; }
  bool number_integer(TJson::number_integer_t value) { return Add(TJson(value)) != nullptr; }
  bool number_unsigned(TJson::number_unsigned_t value) { return Add(TJson(value)) != nullptr; }
  bool number_float(TJson::number_float_t value, const TJson::string_t&) {
    return Add(TJson(value)) != nullptr;
  }
  bool string(TJson::string_t& value) { return Add(TJson(std::move(value))) != nullptr; }
  bool binary(TJson::binary_t& value) { return Add(TJson(std::move(value))) != nullptr; }
  bool start_object(std::size_t) {
    open_.push_back(Add(TJson::object()));
    return true;
  }
  bool key(TJson::string_t& name) {
    if (open_.size() == 1) {
      member_ = name;
    }
    key_ = std::move(name);
    return true;
  }
  bool end_object() {
    open_.pop_back();
    return true;
  }
  bool start_array(std::size_t) {
    open_.push_back(Add(TJson::array()));
    return true;
  }
  bool end_array() {
    open_.pop_back();
    return true;
  }
  template <class TException>
  bool parse_error(std::size_t, const std::string& token, const TException& error) {
    error_id_ = error.id;
    token_ = token;
    text_ = ParseErrorText(error);
    if constexpr (std::is_same_v<TException, nlohmann::json::parse_error>) {
      byte_ = error.byte;
    }
    return false;
  }

  int ErrorId() const { return error_id_; }
  const std::string& Token() const { return token_; }
  const std::string& Text() const { return text_; }
  std::size_t Byte() const { return byte_; }
  const std::string& Member() const { return member_; }

 private:
  // Puts `value` where the reader stands and returns where it now lives. Only the open
  // containers are held by address: a container takes new members only while it is the
  // innermost open one, so no address held moves.
  TJson* Add(TJson value) {
    if (open_.empty()) {
      root_ = std::move(value);
      return &root_;
    }
    TJson& parent = *open_.back();
    if (parent.is_array()) {
      parent.push_back(std::move(value));
      return &parent.back();
    }
    TJson& slot = parent[key_];  // a repeated name keeps its last value, as the library does
    slot = std::move(value);
    return &slot;
  }

  TJson& root_;
  std::vector<TJson*> open_;  // the containers being filled, outermost first
  std::string key_;           // the name of the member to come
  std::string member_;        // the member of the outermost object last named
  int error_id_ = 0;
  std::string token_;
  std::string text_;
  std::size_t byte_ = 0;
};

[[noreturn]] void WrongKind(const char* wanted) {
  throw EJsonError(std::string("JSON: ") + wanted + " expected");
}

}  // namespace

TJson ParseJson(std::string_view text) {
  // The library's reader would take a NUL byte for the end of the text and not look at what
  // follows it; no JSON text holds one.
  if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
    throw EJsonError("JSON: a NUL byte at character " + std::to_string(nul + 1));
  }
  TJson document;
  TDocumentBuilder builder(document);
  if (TJson::sax_parse(text, &builder)) {
    return document;
  }
  // The library's number for a number that overflows a double.
  constexpr int kNumberOverflow = 406;
  if (builder.ErrorId() == kNumberOverflow) {
    throw EJsonNumberRange("JSON: " + builder.Token() + " is out of range", builder.Token(),
                           builder.Member());
  }
  throw EJsonError("JSON: " + builder.Text() + " at character " + std::to_string(builder.Byte()));
}

std::string WriteJson(const TJson& value) {
  std::string out;
  Write(out, value);
  return out;
}

bool AsBoolean(const TJson& value) {
  if (!value.is_boolean()) {
    WrongKind("true or false");
  }
  return value.get<bool>();
}

double AsNumber(const TJson& value) {
  if (!value.is_number()) {
    WrongKind("a number");
  }
  return value.get<double>();
}

std::int64_t AsInteger(const TJson& value) {
  if (value.is_number_integer() && !value.is_number_unsigned()) {
    return value.get<std::int64_t>();
  }
  if (value.is_number_unsigned() &&
      value.get<std::uint64_t>() <= std::uint64_t{std::numeric_limits<std::int64_t>::max()}) {
    return static_cast<std::int64_t>(value.get<std::uint64_t>());
  }
  // A number written with a fraction or an exponent still counts when its value is whole.
  if (value.is_number_float()) {
    const double number = value.get<double>();
    if (std::trunc(number) == number) {
      if (std::fabs(number) <= 9.2e18) {
        return static_cast<std::int64_t>(number);
      }
      throw EJsonError(WriteJson(value) + " is out of range");
    }
  }
  if (value.is_number_unsigned()) {
    throw EJsonError(WriteJson(value) + " is out of range");
  }
  WrongKind("an integer");
}

const std::string& AsString(const TJson& value) {
  if (!value.is_string()) {
    WrongKind("a string");
  }
  return value.get_ref<const std::string&>();
}

const TJson::array_t& Items(const TJson& value) {
  if (!value.is_array()) {
    WrongKind("an array");
  }
  return value.get_ref<const TJson::array_t&>();
}

const TJson::object_t& Members(const TJson& value) {
  if (!value.is_object()) {
    WrongKind("an object");
  }
  return value.get_ref<const TJson::object_t&>();
}

const TJson* Find(const TJson& value, std::string_view key) {
  if (!value.is_object()) {
    WrongKind("an object");
  }
  const auto member = value.find(key);
  return member == value.end() ? nullptr : &*member;
}

}  // namespace dbtool
