// The main window as a window manager frames it. These tests need a real display with a
// window manager: under_window_manager.sh runs them on Xvfb with twm; on any other platform
// (the offscreen one of the ordinary run) they are skipped.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include "app/qt/unit_main.h"
#include "tests/app/fakes.h"

namespace {

class WindowManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) {
      GTEST_SKIP() << "needs a display with a window manager (under_window_manager.sh)";
    }
  }
};

TEST_F(WindowManagerTest, TheOuterFrameLandsAtTheCentredOrigin) {
  app_test::TRecordingSleeper sleeper;
  app_test::TScriptedDialogs dialogs;
  const platform::TDialogsGuard guard(dialogs);
  app::TForm_Main main(sleeper);
  main.show();
  // The window manager frames the window some time after it is mapped; on a loaded machine
  // that may take a while.
  ASSERT_TRUE(QTest::qWaitFor([&main] { return main.frameGeometry() != main.geometry(); }, 30000))
      << "no frame came";
  QTest::qWait(200);
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  ASSERT_EQ(screen.size(), QSize(1366, 768));
  EXPECT_EQ(main.frameGeometry().topLeft(), QPoint(283, 144));
  EXPECT_GT(main.geometry().top(), 144) << "the title bar lies above the client area";
}

}  // namespace
