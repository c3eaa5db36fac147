// The engine's timers on the wizard's event loop: an enabled timer fires from the loop, a
// disabled or destroyed one never again.
#include "app/qt/qt_timer_driver.h"

#include <gtest/gtest.h>

#include <QTest>
#include <memory>

namespace {

TEST(TQtTimerDriver, FiresEnabledTimersFromTheEventLoopOnly) {
  app::TQtTimerDriver driver;
  int ticks = 0;
  auto timer = std::make_unique<database::access::TTimer>();
  timer->OnTimer = [&ticks] { ++ticks; };
  timer->SetInterval(5);
  QTest::qWait(40);
  EXPECT_EQ(ticks, 0) << "not enabled";

  timer->SetEnabled(true);
  EXPECT_EQ(driver.Running(), 1u);
  QTest::qWait(60);
  EXPECT_GT(ticks, 0);

  timer->SetEnabled(false);
  const int after_stop = ticks;
  QTest::qWait(40);
  EXPECT_EQ(ticks, after_stop);
  EXPECT_EQ(driver.Running(), 0u);

  timer->SetEnabled(true);
  timer.reset();  // destroyed while running: forgotten, never fired again
  EXPECT_EQ(driver.Running(), 0u);
  QTest::qWait(40);
}

}  // namespace
