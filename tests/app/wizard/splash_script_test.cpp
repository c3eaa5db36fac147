/*
 * Runs TSplashSequence against one recording fake that serves as both its view and its sleeper, so
 * every view call and every wait lands in a single log in the order it happened. The first test
 * compares that log entry by entry: show, the version text set between BeginUpdate and EndUpdate,
 * a new list rectangle, then five steps of wait, list line and progress, a cleared list, and a
 * one-millisecond climb ending with the focus hand-over. The other tests sum the waits and check
 * that the climb ends even when the bar is capped below a hundred.
 */
#include "app/wizard/splash_script.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

namespace {

// Records every call of the sequence, and the sleeper's waits, in one log.
class TRecordingView final : public app::ISplashView, public app::ISleeper {
 public:
  void Show() override { log.push_back("show"); }
  void BeginUpdate() override { log.push_back("begin"); }
  void EndUpdate() override { log.push_back("end"); }
  // The sequence reads this text and sets it back with a prefix, which is why the log shows the
  // stored text after "Application: ".
  std::string VersionText() const override { return version; }
  void SetVersionText(const std::string& text) override {
    version = text;
    log.push_back("version " + text);
  }
  void SetVersionLeft(int x) override { log.push_back("version x " + std::to_string(x)); }
  app::TRect ListRect() const override { return rect; }
  void SetListRect(const app::TRect& r) override {
    rect = r;
    log.push_back("list rect " + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
                  std::to_string(r.width) + "," + std::to_string(r.height));
  }
  void AddListLine(const std::string& html) override { log.push_back("line " + html); }
  void ClearList() override { log.push_back("clear"); }
  double Progress() const override { return progress; }
  // The bar keeps at most cap, but the log records the requested position cut to an int, so the
  // log shows what the sequence asked for while Progress() reports what the bar took.
  void SetProgress(double position) override {
    progress = position > cap ? cap : position;
    log.push_back("progress " + std::to_string(static_cast<int>(position)));
  }
  void HandOverFocus() override { log.push_back("hand over"); }
  void Sleep(std::chrono::milliseconds d) override {
    waits.push_back(d.count());
    log.push_back("wait " + std::to_string(d.count()));
  }

  std::vector<std::string> log;
  std::vector<long long> waits;  // milliseconds, in call order
  std::string version = "Quorvex Plus 5.4 B1";
  app::TRect rect{75, 125, 500, 250};
  double progress = 0;
  double cap = 100;  // the most the bar takes
};

// Builds the log entry for a checklist line: a picture, the text inside a font element, then a
// line break; the final start-up line has neither the picture nor the break.
std::string Line(const char* picture, const char* text) {
  return std::string("line <IMG src=\"") + picture + "\"><FONT size=\"16\" color=\"#A45302\">" +
         text + "</FONT><br>";
}

TEST(TSplashSequence, RunsTheStepsInOrderWithTheirWaitsAndProgress) {
  TRecordingView view;
  app::TSplashSequence(view, view).Run();

  std::vector<std::string> expected = {
      "show",
      "begin",
      "version Application: Quorvex Plus 5.4 B1",
      "version x 290",
      "end",
      "list rect 150,260,500,50",
      "wait 1000",
      Line("system", "Vérification de système..."),
      "wait 1500",
      "progress 10",
      Line("package", "Vérification de package..."),
      "wait 2000",
      "progress 20",
      Line("register", "Vérification de registre..."),
      "wait 1000",
      "progress 30",
      Line("folders", "Préparation de répertoires..."),
      "wait 1500",
      "progress 40",
      Line("files", "Préparation de fichiers..."),
      "wait 2000",
      "progress 50",
      "clear",
      "line <FONT size=\"16\" color=\"#A45302\">Démarrage de l'assistant...</FONT>",
  };
  // Running p from 50 to 100 inclusive makes 51 steps, each a 1 ms wait followed by a progress
  // report; the first one repeats the 50 that the last check left behind.
  for (int p = 50; p <= 100; ++p) {
    expected.push_back("wait 1");
    expected.push_back("progress " + std::to_string(p));
  }
  expected.push_back("hand over");
  EXPECT_EQ(view.log, expected);
  EXPECT_EQ(view.progress, 100.0);
}

TEST(TSplashSequence, WaitsAddUpToNineSecondsAndFiftyOneSteps) {
  TRecordingView view;
  app::TSplashSequence(view, view).Run();
  ASSERT_EQ(view.waits.size(), 6u + 51u);
  // The first six waits are 1000 + 1500 + 2000 + 1000 + 1500 + 2000 = 9000 ms; the remaining 51
  // waits of 1 ms each add up to 51.
  EXPECT_EQ(std::accumulate(view.waits.begin(), view.waits.begin() + 6, 0LL), 9000);
  EXPECT_EQ(std::accumulate(view.waits.begin() + 6, view.waits.end(), 0LL), 51);
}

TEST(TSplashSequence, ClimbEndsWhenTheBarWillNotReachAHundred) {
  TRecordingView view;
  view.cap = 99;  // a bar that stops short must not hold the start-up forever
  app::TSplashSequence(view, view).Run();
  // With the bar capped at 99, the climb still makes exactly 51 steps and ends with the hand-over,
  // so it is bounded by its step count rather than by Progress() reaching a hundred.
  EXPECT_EQ(view.waits.size(), 6u + 51u);
  EXPECT_EQ(view.log.back(), "hand over");
}

}  // namespace
