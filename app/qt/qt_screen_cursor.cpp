/*
 * Shows Qt's application-wide wait cursor while the hourglass is asked for. Constructing installs
 * this as the screen cursor handler, and destroying restores the default cursor and then the
 * previous handler.
 */
#include "app/qt/qt_screen_cursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace app {

TQtScreenCursor::TQtScreenCursor() : previous_(platform::SetScreenCursorHandler(this)) {}

TQtScreenCursor::~TQtScreenCursor() {
  SetScreenCursor(platform::TScreenCursor::Default);
  platform::SetScreenCursorHandler(previous_);
}

void TQtScreenCursor::SetScreenCursor(platform::TScreenCursor cursor) {
  const bool wait = cursor == platform::TScreenCursor::HourGlass;
  // Only changes of state touch the override, so repeated hourglass requests push one override,
  // which one restore removes.
  if (wait == waiting_) {
    return;
  }
  if (wait) {
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  } else {
    QGuiApplication::restoreOverrideCursor();
  }
  waiting_ = wait;
}

}  // namespace app
