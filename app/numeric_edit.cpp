/*
 * Gives the capital field two forms of its text. The validator admits only an optional minus,
 * digits and one "." or "," mark. On leaving the field, the typed text is kept and parsed, and the
 * field then shows it rounded to a whole number, with group separators and negatives in
 * parentheses. On entering, the kept text comes back. A text that does not parse, such as "-" or
 * ",", is shown empty and stays empty.
 */
#include "app/numeric_edit.h"

#include <QRegularExpression>
#include <QRegularExpressionValidator>

#include "app/text_1252.h"
#include "platform/locale_format.h"

namespace app {

QChar DisplayGroupSeparator() {
  const char separator = platform::UserLocaleFormat().thousand_separator;
  // A zero separator from the user locale falls back to a no-break space.
  if (separator != 0) {
    return FromWindows1252(std::string_view(&separator, 1)).at(0);
  }
  return QChar(0x00A0);
}

QString FormatWholeGrouped(const QString& typed, QChar group_separator) {
  static const QRegularExpression parts(QStringLiteral("^(-?)(\\d*)(?:[.,](\\d*))?$"));
  const QRegularExpressionMatch match = parts.match(typed);
  // The parse check rejects "", "-" and ",", which the parts pattern alone would accept.
  if (!ParseTypedNumber(typed).has_value() || !match.hasMatch()) {
    return QString();
  }
  // Rounded on the digits themselves, halves away from zero, so that no digit of a long
  // number is lost to a floating-point value.
  QString digits = match.captured(2);
  // Strips leading zeros: "007" becomes "7". ",5" leaves no digits, which becomes "0".
  while (digits.size() > 1 && digits.front() == QLatin1Char('0')) {
    digits.remove(0, 1);
  }
  if (digits.isEmpty()) {
    digits = QStringLiteral("0");
  }
  const QString fraction = match.captured(3);
  // Only the first fraction digit decides, and it works on the magnitude: "2.49" gives 2, "-2.5"
  // gives (3).
  if (!fraction.isEmpty() && fraction.front() >= QLatin1Char('5')) {
    qsizetype i = digits.size() - 1;
    // Carries through trailing nines: "199.7" gives "200", and "99.5" zeroes both nines and
    // prepends "1" to give "100".
    while (i >= 0 && digits[i] == QLatin1Char('9')) {
      digits[i] = QLatin1Char('0');
      --i;
    }
    if (i < 0) {
      digits.prepend(QLatin1Char('1'));
    } else {
      digits[i] = QChar(digits[i].unicode() + 1);
    }
  }
  // "-0.4" rounds to "0", which gets no parentheses.
  const bool negative = !match.captured(1).isEmpty() && digits != QStringLiteral("0");
  // Inserts from the right every three digits: "1234567" gets a separator at 4, then at 1, giving
  // "1 234 567".
  for (qsizetype i = digits.size() - 3; i > 0; i -= 3) {
    digits.insert(i, group_separator);
  }
  return negative ? QLatin1Char('(') + digits + QLatin1Char(')') : digits;
}

std::optional<double> ParseTypedNumber(const QString& text) {
  static const QRegularExpression number(QStringLiteral("^-?(\\d+([.,]\\d*)?|[.,]\\d+)$"));
  if (!number.match(text).hasMatch()) {
    return std::nullopt;
  }
  QString plain = text;
  plain.replace(QLatin1Char(','), QLatin1Char('.'));
  bool ok = false;
  const double value = plain.toDouble(&ok);
  return ok ? std::optional<double>(value) : std::nullopt;
}

TNumericEdit::TNumericEdit(const QColor& frame, const QColor& hot_frame, QWidget* parent)
    : TFramedEdit(frame, hot_frame, parent) {
  // Partial texts such as "-" or "5," pass the validator so that typing can go on.
  setValidator(new QRegularExpressionValidator(
      QRegularExpression(QStringLiteral("^-?\\d*([.,]\\d*)?$")), this));
}

void TNumericEdit::focusInEvent(QFocusEvent* event) {
  if (value_.has_value()) {
    setText(typed_);
  }
  TFramedEdit::focusInEvent(event);
}

void TNumericEdit::focusOutEvent(QFocusEvent* event) {
  // The typed text is saved before setText replaces it with the display form.
  typed_ = text();
  value_ = ParseTypedNumber(typed_);
  setText(value_.has_value() ? FormatWholeGrouped(typed_, DisplayGroupSeparator()) : QString());
  TFramedEdit::focusOutEvent(event);
}

}  // namespace app
