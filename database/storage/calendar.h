#pragma once
// The calendar of the stored date forms: a date field holds a day number, day 1 being
// 1 January of year 1 in the proleptic Gregorian calendar. The table reader formats dates for
// its messages through it; the access layer converts field values and date literals with it.

#include <cstdint>

namespace database::storage {

// The day number of a date; month 1..12, day 1..31 (not checked: an out-of-range day counts on
// into the next month, as the stored form has always done).
std::int32_t DateToDayNumber(int year, int month, int day);
// The date of a day number; the inverse of DateToDayNumber for every valid date.
void DayNumberToDate(std::int32_t day_number, int& year, int& month, int& day);

}  // namespace database::storage
