#pragma once
// The capital of the parameters page as text, without the widgets: the number as typed, and
// as the page displays (and records) it, in the display format ",0;(,0)". Texts are
// Windows-1252. The numeric edit shows these; the unattended mode records them.

#include <optional>
#include <string>
#include <string_view>

namespace app {

// Reads a typed number: an optional "-", digits, and an optional "." or "," followed by
// digits. Returns nothing for a text that is not such a number (the empty text included).
std::optional<double> ParseTypedCapital(std::string_view typed);

// Formats a typed number as ",0;(,0)": rounded to a whole number (halves away from zero),
// digits grouped by three with `group_separator`, parentheses instead of the minus sign.
// Every digit typed is kept, however long the number. An empty text for a text that is not a
// typed number.
std::string FormatCapital(std::string_view typed, char group_separator);

// The thousands separator of the display format: the one the database's number conversion
// reads in the user's locale, since the displayed text is what gets recorded; a no-break
// space (0xA0, which that conversion always reads) when the locale has none.
char CapitalGroupSeparator();

}  // namespace app
