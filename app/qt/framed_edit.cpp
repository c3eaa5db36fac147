/*
 * Holds two pieces: a validator that refuses any text with a character outside Windows-1252, and a
 * line edit that installs it, draws its frame with a style sheet and turns Enter into a focus
 * move.
 */
#include "app/qt/framed_edit.h"

#include <QKeyEvent>

#include "app/qt/skin.h"
#include "app/qt/text_1252.h"

namespace app {

QValidator::State TWindows1252Validator::validate(QString& input, int&) const {
  for (const QChar c : input) {
    if (!IsWindows1252(c)) {
      // Invalid rather than Intermediate, so a typed or pasted text with one such character is
      // refused whole.
      return Invalid;
    }
  }
  return Acceptable;
}

TFramedEdit::TFramedEdit(const QColor& frame, const QColor& hot_frame, QWidget* parent)
    : QLineEdit(parent) {
  setValidator(new TWindows1252Validator(this));
  setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid %1; background: %3;"
                               "  padding: 0px 2px; }"
                               "QLineEdit:hover, QLineEdit:focus { border: 1px solid %2; }")
                    .arg(frame.name(), hot_frame.name(), StyleColour(kEditBackground)));
}

void TFramedEdit::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    focusNextChild();
    event->accept();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

}  // namespace app
