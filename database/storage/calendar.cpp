#include "database/storage/calendar.h"

namespace database::storage {
namespace {

// Days from 0000-03-01 to 1970-01-01 of the civil-from-days algorithm, and from 0001-01-01 to
// 1970-01-01 in the stored numbering, which counts 0001-01-01 as day 1.
constexpr std::int64_t kCivilEpochShift = 719468;
constexpr std::int64_t kStoredEpochShift = 719163;
constexpr std::int64_t kDaysPerEra = 146097;  // 400 Gregorian years

}  // namespace

std::int32_t DateToDayNumber(int year, int month, int day) {
  // The year counted from March, so that the leap day ends it.
  year -= month <= 2 ? 1 : 0;
  const int era = (year >= 0 ? year : year - 399) / 400;
  const int year_of_era = year - era * 400;
  const int day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  return static_cast<std::int32_t>(era * kDaysPerEra + day_of_era - kCivilEpochShift +
                                   kStoredEpochShift);
}

void DayNumberToDate(std::int32_t day_number, int& year, int& month, int& day) {
  const std::int64_t days = std::int64_t{day_number} - kStoredEpochShift + kCivilEpochShift;
  const std::int64_t era = (days >= 0 ? days : days - (kDaysPerEra - 1)) / kDaysPerEra;
  const std::int64_t day_of_era = days - era * kDaysPerEra;
  const std::int64_t year_of_era =
      (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const std::int64_t day_of_year =
      day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  const std::int64_t month_from_march = (5 * day_of_year + 2) / 153;
  day = static_cast<int>(day_of_year - (153 * month_from_march + 2) / 5 + 1);
  month = static_cast<int>(month_from_march < 10 ? month_from_march + 3 : month_from_march - 9);
  year = static_cast<int>(year_of_era + era * 400 + (month <= 2 ? 1 : 0));
}

}  // namespace database::storage
