/*
 * Checks the numeric edit's two text helpers. FormatWholeGrouped rounds typed text to a whole
 * number, groups thousands with the given separator, puts negatives in parentheses and shows
 * nothing for text that is not a plain number. ParseTypedNumber accepts only a plain signed
 * decimal written with a dot or a comma.
 */
#include "app/qt/numeric_edit.h"

#include <gtest/gtest.h>

namespace {

TEST(FormatWholeGrouped, WholeNumberWithGroupsAndParentheses) {
  struct TCase {
    const char* typed;
    const char* shown;
  };
  // Rounding goes half away from zero: 1234.5 gives 1,235 and -999999.6 gives (1,000,000). A
  // result of zero loses its sign, so -0.4 shows 0.
  const TCase cases[] = {
      {"0", "0"},
      {"999", "999"},
      {"1000", "1,000"},
      {"1234567", "1,234,567"},
      {"-1500", "(1,500)"},
      {"1234.5", "1,235"},
      {"-1234,5", "(1,235)"},
      {"0.4", "0"},
      {"-0.4", "0"},
      {"-999999.6", "(1,000,000)"},
      {"007", "7"},
      {".5", "1"},
      // Beyond the precision of a floating-point value, every digit stays.
      {"12345678901234567", "12,345,678,901,234,567"},
      {"99999999999999999.5", "100,000,000,000,000,000"},
      {"-", ""},
      {"1e5", ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(app::FormatWholeGrouped(QString::fromUtf8(c.typed), QLatin1Char(',')),
              QString::fromUtf8(c.shown));
  }
  EXPECT_EQ(app::FormatWholeGrouped(QStringLiteral("25000"), QChar(0x00A0)),
            QStringLiteral("25\u00A0000"));
}

TEST(ParseTypedNumber, ReadsOnlyPlainNumbers) {
  EXPECT_EQ(app::ParseTypedNumber(QStringLiteral("1500")), 1500.0);
  EXPECT_EQ(app::ParseTypedNumber(QStringLiteral("-12,5")), -12.5);
  EXPECT_EQ(app::ParseTypedNumber(QStringLiteral("0.75")), 0.75);
  EXPECT_EQ(app::ParseTypedNumber(QStringLiteral(".5")), 0.5);
  for (const char* bad : {"", "-", "1,000,000", "(1)", "1e5", "abc", "1.2.3"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(app::ParseTypedNumber(QString::fromUtf8(bad)).has_value());
  }
}

}  // namespace
