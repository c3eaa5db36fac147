/*
 * Converts between field values and the JSON forms dbtool prints and reads. FieldToJson reads
 * BLOBs through a read stream as lower-case hex, and dates and times through the stored day number
 * and millisecond count. It gives other types their variant value's natural JSON. JsonToField
 * parses the reverse forms strictly and writes through Assign, so the field's own range rules
 * apply. Every EJsonError raised on that path is wrapped once with the field's name.
 */
#include "tools/dbtool/field_json.h"

#include <cctype>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "database/access/access_error.h"
#include "database/access/field.h"
#include "database/access/table_blob_stream.h"
#include "database/access/value_convert.h"
#include "database/storage/calendar.h"
#include "database/storage/field_types.h"
#include "platform/code_page.h"

namespace dbtool {

using namespace database::access;
namespace storage = database::storage;
namespace {

// Milliseconds in a day; it joins a day number and a time of day into the stored date-time value.
constexpr double kMSecsPerDay = 86'400'000.0;

// Dates print with the stored day number's calendar date, so every stored date (year 1 to
// 9999) reads back as itself.
std::string DateText(std::int32_t day_number) {
  int year = 0;
  int month = 0;
  int day = 0;
  storage::DayNumberToDate(day_number, year, month, day);
  char text[32];
  // %04d pads the year, so year 1 prints as "0001" and the text is always ten characters.
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
  return text;
}

// `ms`: milliseconds since midnight.
std::string TimeText(std::int32_t ms) {
  char text[32];
  // For example, 45296789 ms gives 12 h, 34 min, 56 s and 789 ms, printed "12:34:56.789".
  std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", ms / 3600000, ms / 60000 % 60,
                ms / 1000 % 60, ms % 1000);
  return text;
}

std::string Hex(std::span<const std::uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(bytes.size() * 2);
  for (const std::uint8_t b : bytes) {
    // The high nibble is written first, so 0xA5 becomes "a5", the order ParseHex reads.
    text += kDigits[b >> 4];
    text += kDigits[b & 15];
  }
  return text;
}

// A value the field cannot take: `why` in UTF-8, quoting the JSON input as it stands.
// JsonToField puts the field's name in front, once.
[[noreturn]] void BadValue(const std::string& why) {
  throw EJsonError(why);
}

// Reads exactly `count` decimal digits starting at `at`; a sign, another character or the end of
// the text raises, quoting the whole text.
int Digits(std::string_view text, std::size_t at, std::size_t count) {
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i]))) {
      BadValue("'" + std::string(text) + "' is not in the expected form");
    }
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

// The stored day number of "YYYY-MM-DD".
std::int32_t ParseDate(std::string_view text) {
  // The shape is checked first; for example, "2024-1-05" is refused for its length before any
  // digit is read.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') {
    BadValue("a date is YYYY-MM-DD");
  }
  const int year = Digits(text, 0, 4);
  const int month = Digits(text, 5, 2);
  const int day = Digits(text, 8, 2);
  int y = 0;
  int m = 0;
  int d = 0;
  // A date is accepted only when its day number converts back to the same year, month and day;
  // year 0 is refused by `year < 1`.
  storage::DayNumberToDate(storage::DateToDayNumber(year, month, day), y, m, d);
  if (year < 1 || y != year || m != month || d != day) {
    BadValue("'" + std::string(text) + "' is not a date");
  }
  return storage::DateToDayNumber(year, month, day);
}

// Milliseconds since midnight of "HH:MM:SS.mmm".
std::int32_t ParseTime(std::string_view text) {
  if (text.size() != 12 || text[2] != ':' || text[5] != ':' || text[8] != '.') {
    BadValue("a time is HH:MM:SS.mmm");
  }
  const int h = Digits(text, 0, 2);
  const int m = Digits(text, 3, 2);
  const int s = Digits(text, 6, 2);
  const int ms = Digits(text, 9, 3);
  // Three digits always keep milliseconds within 0 to 999. "23:59:59.999" gives
  // ((23*60+59)*60+59)*1000+999 = 86399999.
  if (h > 23 || m > 59 || s > 59) {
    BadValue("'" + std::string(text) + "' is not a time");
  }
  return ((h * 60 + m) * 60 + s) * 1000 + ms;
}

std::vector<std::uint8_t> ParseHex(const std::string& text) {
  // An odd length is refused before any digit is checked; an empty string gives an empty BLOB.
  if (text.size() % 2 != 0) {
    BadValue("a BLOB is an even number of hexadecimal digits");
  }
  const auto digit = [&](char c) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) {
      BadValue("a BLOB is a string of hexadecimal digits");
    }
    // Upper- and lower-case digits both count, so "F" and "f" both give 15.
    return std::isdigit(static_cast<unsigned char>(c))
               ? c - '0'
               : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
  };
  std::vector<std::uint8_t> bytes;
  bytes.reserve(text.size() / 2);
  for (std::size_t i = 0; i < text.size(); i += 2) {
    // Pairs are read high digit then low, the reverse of Hex.
    bytes.push_back(static_cast<std::uint8_t>(digit(text[i]) * 16 + digit(text[i + 1])));
  }
  return bytes;
}

// Writes through the field object, whose conversion and range rules apply.
void Assign(TField& field, const TValue& value) {
  try {
    field.SetValue(value);
  } catch (const EDatabaseError& error) {
    // The database error becomes an EJsonError, so JsonToField's handler puts the field's name in
    // front; its text is converted from ANSI.
    BadValue(platform::AnsiToUtf8(error.what()));
  }
}

// The field's value as a date-time; a stored form that does not convert reads as 0.
TDateTime DateTimeOf(const TField& field) {
  const TValue value = field.Value();
  const auto* date_time = std::get_if<TDateTime>(&value);
  return date_time != nullptr ? *date_time : TDateTime{};
}

// A value of a kind no listed field type gives, in its natural JSON form.
TJson OtherToJson(const TValue& value) {
  if (const auto* b = std::get_if<bool>(&value)) {
    return TJson(*b);
  }
  if (const auto* i = std::get_if<std::int64_t>(&value)) {
    return TJson(*i);
  }
  if (const auto* d = std::get_if<double>(&value)) {
    return TJson(*d);
  }
  if (const auto* s = std::get_if<std::string>(&value)) {
    return TJson(platform::AnsiToUtf8(*s));
  }
  if (const auto* t = std::get_if<TDateTime>(&value)) {
    // A date-time of some other field type prints as its raw number.
    return TJson(t->value);
  }
  // A value of a kind none of the checks above match prints as JSON null.
  return TJson();
}

}  // namespace

TJson FieldToJson(TField& field) {
  if (field.IsBlob()) {
    TTableBlobStream stream(field, TBlobStreamMode::bmRead);
    // The buffer is sized from the stream, then filled from position 0, then cut to the count
    // actually read, so a short read adds no padding.
    std::vector<std::uint8_t> bytes(stream.Size());
    stream.Seek(0);
    bytes.resize(stream.Read(bytes.data(), bytes.size()));
    return TJson(Hex(bytes));
  }
  switch (field.DataType()) {
    case storage::ftDate:
      return TJson(DateText(DateTimeToStoredDate(DateTimeOf(field))));
    case storage::ftTime:
      return TJson(TimeText(DateTimeToStoredTime(DateTimeOf(field))));
    case storage::ftDateTime: {
      const TDateTime value = DateTimeOf(field);
      // Date and time are joined with 'T', the 23-character form the ftDateTime branch below reads
      // back.
      return TJson(DateText(DateTimeToStoredDate(value)) + "T" +
                                TimeText(DateTimeToStoredTime(value)));
    }
    default:
      return OtherToJson(field.Value());
  }
}

void JsonToField(const TJson& json, TField& field) {
  try {
    if (field.IsBlob()) {
      // The hex is fully parsed before the write stream opens, so a bad string never opens the
      // field for writing; the temporary stream closes at the end of the next statement.
      const std::vector<std::uint8_t> bytes = ParseHex(AsString(json));
      TTableBlobStream(field, TBlobStreamMode::bmWrite).Write(bytes);
      return;
    }
    switch (field.DataType()) {
      case storage::ftString:
      case storage::ftFixedChar: {
        // The field would cut a longer text to its size; the tool refuses it instead, so
        // that nothing typed is lost unnoticed.
        const std::string text = platform::Utf8ToAnsi(AsString(json));
        // The field would end the text at a NUL ("\u0000") and drop the rest unnoticed.
        if (text.find('\0') != std::string::npos) {
          BadValue("a text cannot hold a NUL character");
        }
        // The length is checked after conversion, so a UTF-8 character that is several bytes
        // counts once against the field's size.
        if (text.size() > static_cast<std::size_t>(field.Size())) {
          BadValue("text longer than " + std::to_string(field.Size()) + " characters");
        }
        Assign(field, TValue(text));
        return;
      }
      case storage::ftSmallint:
      case storage::ftWord:
      case storage::ftInteger:
      case storage::ftAutoInc:
      case storage::ftLargeint:
        // Every integer type is read as a 64-bit integer; a narrower type's range is enforced by
        // the field in Assign.
        Assign(field, TValue(AsInteger(json)));
        return;
      case storage::ftBoolean:
        Assign(field, TValue(AsBoolean(json)));
        return;
      case storage::ftFloat:
      case storage::ftCurrency:
        Assign(field, TValue(AsNumber(json)));
        return;
      case storage::ftDate:
        Assign(field, TValue(StoredDateToDateTime(ParseDate(AsString(json)))));
        return;
      case storage::ftTime:
        Assign(field, TValue(StoredTimeToDateTime(ParseTime(AsString(json)))));
        return;
      case storage::ftDateTime: {
        const std::string& text = AsString(json);
        // The expected length is 23: ten for the date, 'T', then twelve for the time.
        if (text.size() != 23 || text[10] != 'T') {
          BadValue("a date-time is YYYY-MM-DDTHH:MM:SS.mmm");
        }
        // The stored value is the day number times 86400000 plus the milliseconds of the time of
        // day; "12:34:56.789" adds 45296789.
        const double stored =
            static_cast<double>(ParseDate(text.substr(0, 10))) * kMSecsPerDay +
            ParseTime(text.substr(11));
        Assign(field, TValue(StoredDateTimeToDateTime(stored)));
        return;
      }
      default:
        // A type with no JSON form raises the database error, which the handler below does not
        // catch, so it carries no field prefix.
        RaiseAccessError(TAccessMessage::InvalidConversion, field.FieldName());
    }
  } catch (const EJsonError& error) {
    // Each EJsonError from parsing, the As* checks or Assign gets the prefix here once; for
    // example, "field 'QTY': JSON: an integer expected".
    throw EJsonError("field '" + platform::AnsiToUtf8(field.FieldName()) + "': " + error.what());
  }
}

}  // namespace dbtool
