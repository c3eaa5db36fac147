/*
 * Builds the readable text of an index key from a cursor's field buffers. Each key field's buffer
 * value is formatted by its type, and the results are joined by commas in key order. Numbers are
 * widened to their storage width before loading, so a short or empty value reads as zeros. Date
 * fields become day/month/year through the calendar's day-number conversion, and time fields
 * become hours:minutes:seconds from milliseconds.
 */
#include "database/storage/key_text.h"

#include <cmath>
#include <cstdio>

#include "database/storage/calendar.h"
#include "database/storage/field_types.h"
#include "database/storage/key_value.h"
#include "database/storage/record_format.h"

namespace database::storage {
namespace {

constexpr std::int64_t kMsPerSecond = 1000;
constexpr std::int64_t kMsPerDay = 86400000;

std::string TwoDigits(int value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", value);
  return text;
}

std::string DateText(std::int32_t day_number) {
  int year = 0;
  int month = 0;
  int day = 0;
  DayNumberToDate(day_number, year, month, day);
  char text[32];
  std::snprintf(text, sizeof text, "%02d/%02d/%04d", day, month, year);
  return text;
}

// The fraction of a second is dropped and hours are not reduced modulo 24; for example, 3,723,500
// ms is 3723 s and gives "01:02:03".
std::string TimeText(std::int64_t ms) {
  const std::int64_t seconds = ms / kMsPerSecond;
  return TwoDigits(static_cast<int>(seconds / 3600)) + ":" +
         TwoDigits(static_cast<int>(seconds / 60 % 60)) + ":" +
         TwoDigits(static_cast<int>(seconds % 60));
}

// The general floating-point text: up to 15 significant digits, no trailing zeros.
std::string FloatText(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.15G", value);
  return text;
}

std::string ValueText(std::span<const std::uint8_t> bytes, std::uint8_t type) {
  switch (type) {
    case ftString:
    case ftFixedChar:
      return std::string(KeyValueText(bytes));
    case ftSmallint:
      return std::to_string(LoadSmallint(WidenKeyValue<2>(bytes)));
    case ftWord:
      return std::to_string(LoadWord(WidenKeyValue<2>(bytes)));
    case ftInteger:
    case ftAutoInc:
      return std::to_string(LoadInteger(WidenKeyValue<4>(bytes)));
    case ftLargeint:
      return std::to_string(LoadLargeint(WidenKeyValue<8>(bytes)));
    case ftBoolean:
      // A boolean is read here as a two-byte word, so a non-zero value in either byte gives True.
      return LoadWord(WidenKeyValue<2>(bytes)) != 0 ? "True" : "False";
    case ftFloat:
    case ftCurrency:
      return FloatText(LoadFloat(WidenKeyValue<8>(bytes)));
    case ftDate:
      return DateText(LoadInteger(WidenKeyValue<4>(bytes)));
    case ftTime:
      return TimeText(LoadInteger(WidenKeyValue<4>(bytes)));
    case ftDateTime: {
      const double ms = LoadFloat(WidenKeyValue<8>(bytes));
      // Non-finite values, and values above 1e15 ms in magnitude, give an empty text; this keeps
      // the 64-bit cast and the day-number cast below in range.
      if (!std::isfinite(ms) || std::fabs(ms) > 1e15) {
        return {};
      }
      const auto total = static_cast<std::int64_t>(ms);
      // Whole days give the date and the remainder gives the time of day; for example, 90,000,000
      // ms is day 1 plus 3,600,000 ms, which is 01:00:00.
      return DateText(static_cast<std::int32_t>(total / kMsPerDay)) + " " +
             TimeText(total % kMsPerDay);
    }
    default:
      return IsBlobType(type) ? std::string(KeyValueText(bytes)) : std::string();
  }
}

}  // namespace

std::string KeyText(const TFieldBuffers& buffers, const TStoredIndexDef& index) {
  std::string text;
  for (std::size_t k = 0; k < index.Fields().size(); ++k) {
    const int field_no = index.Fields()[k];
    if (k > 0) {
      text += ",";
    }
    // A key field number past the buffers adds no text, but the comma is still written, so the
    // field shows as empty between its neighbours.
    if (static_cast<std::size_t>(field_no) < buffers.Count()) {
      text += ValueText(KeyBufferValue(buffers, field_no),
                        buffers[static_cast<std::size_t>(field_no)].FieldType);
    }
  }
  return text;
}

}  // namespace database::storage
