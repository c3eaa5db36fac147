// The engines' wait cursor on the toolkit: shown while a guard lives, gone after, also when
// the work raises.
#include "app/qt/qt_screen_cursor.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QGuiApplication>
#include <stdexcept>

namespace {

TEST(TQtScreenCursor, ShowsTheWaitCursorForTheGuardsLifetime) {
  app::TQtScreenCursor cursor;
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  try {
    const platform::TWaitCursorGuard wait(true);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    throw std::runtime_error("the work failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

}  // namespace
