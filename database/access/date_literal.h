#pragma once
// The date-time literals of the filter language: a text compared with or subtracted from a
// date-time value reads as month/day/year, a time, or a date followed by a time, whatever the
// user's regional date order; a two-digit year falls in the hundred years that start 50 years
// before the current year.

#include <optional>
#include <string_view>

#include "database/access/field_value.h"

namespace database::access {

struct TDateLiteralContext {
  int current_year = 2000;
  char decimal_separator = '.';  // before the milliseconds
};

// The date-time the whole text reads as, or nothing when it does not read that way (also for
// a day or time that does not exist).
std::optional<TDateTime> ReadDateTimeLiteral(std::string_view text,
                                             const TDateLiteralContext& context);

}  // namespace database::access
