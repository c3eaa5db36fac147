/*
 * Runs the splash sequence to its end with a recording sleeper, then checks the version line, list
 * and progress it leaves; SetProgress shows a whole percent, so 42.4 shows 42%, and caps the value
 * at 100.
 */
#include "app/qt/splash.h"

#include <gtest/gtest.h>

#include "app/wizard/splash_script.h"
#include "tests/app/fakes.h"

namespace {

TEST(TSplash, ShowsTheChangedVersionLineListAndProgress) {
  app::TSplash splash(nullptr);
  app_test::TRecordingSleeper sleeper;
  app::TSplashSequence(splash, sleeper).Run();
  EXPECT_EQ(splash.VersionText(), "Application: Quorvex Plus 5.4 B1");
  EXPECT_EQ(splash.VersionPos(), QPoint(290, 80));
  EXPECT_EQ(splash.ListRect(), (app::TRect{150, 260, 500, 50}));
  EXPECT_EQ(splash.ListLines(), QStringList{QString::fromStdString(app::SplashStartLine())});
  EXPECT_EQ(splash.Progress(), 100.0);
  EXPECT_EQ(splash.ProgressText(), QStringLiteral("100%"));
  EXPECT_EQ(splash.size(), QSize(601, 371));
  splash.SetProgress(42.4);
  EXPECT_EQ(splash.ProgressText(), QStringLiteral("42%"));
  splash.SetProgress(150);
  EXPECT_EQ(splash.Progress(), 100.0);
}

}  // namespace
