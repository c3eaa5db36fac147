/*
 * Bridges the edit's QString text and the Windows-1252 routines of capital_text: parsing and
 * formatting convert to the code page and back. The edit keeps the raw typed text and its parsed
 * value. Focus-out stores both and shows the grouped form; focus-in shows the raw text again.
 */
#include "app/qt/numeric_edit.h"

#include <QRegularExpression>
#include <QRegularExpressionValidator>

#include "app/core/capital_text.h"
#include "app/qt/text_1252.h"

namespace app {

QChar DisplayGroupSeparator() {
  const char separator = CapitalGroupSeparator();
  return FromWindows1252(std::string_view(&separator, 1)).at(0);
}

QString FormatWholeGrouped(const QString& typed, QChar group_separator) {
  const std::string separator = ToWindows1252(QString(group_separator));
  return FromWindows1252(FormatCapital(ToWindows1252(typed), separator.front()));
}

std::optional<double> ParseTypedNumber(const QString& text) {
  const std::string typed = ToWindows1252(text);
  // A character the code page lacks must not pass for a digit once it became "?".
  if (FromWindows1252(typed) != text) {
    return std::nullopt;
  }
  return ParseTypedCapital(typed);
}

TNumericEdit::TNumericEdit(const QColor& frame, const QColor& hot_frame, QWidget* parent)
    : TFramedEdit(frame, hot_frame, parent) {
  // Replaces the Windows-1252 validator set by TFramedEdit, since a line edit has one validator.
  // The pattern also accepts partial input such as "-" or "12,".
  setValidator(new QRegularExpressionValidator(
      QRegularExpression(QStringLiteral("^-?\\d*([.,]\\d*)?$")), this));
}

void TNumericEdit::focusInEvent(QFocusEvent* event) {
  // The typed text is restored only when it parsed; otherwise focus-out emptied the edit and it
  // stays empty.
  if (value_.has_value()) {
    setText(typed_);
  }
  TFramedEdit::focusInEvent(event);
}

void TNumericEdit::focusOutEvent(QFocusEvent* event) {
  typed_ = text();
  value_ = ParseTypedNumber(typed_);
  setText(value_.has_value() ? FormatWholeGrouped(typed_, DisplayGroupSeparator()) : QString());
  TFramedEdit::focusOutEvent(event);
}

}  // namespace app
