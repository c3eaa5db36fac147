#include "app/wizard/splash_script.h"

#include <array>
#include <chrono>

namespace app {
namespace {

std::string CheckLine(const char* picture, const char* text) {
  return std::string("<IMG src=\"") + picture + "\"><FONT size=\"16\" color=\"#A45302\">" + text +
         "</FONT><br>";
}

struct TCheckStep {
  int wait_ms;
  int progress;
};

// Wait after each check line and the progress reached after it.
constexpr std::array<TCheckStep, 5> kCheckSteps = {
    {{1500, 10}, {2000, 20}, {1000, 30}, {1500, 40}, {2000, 50}}};

}  // namespace

std::vector<std::string> SplashCheckLines() {
  return {CheckLine("system", "Vérification de système..."),
          CheckLine("package", "Vérification de package..."),
          CheckLine("register", "Vérification de registre..."),
          CheckLine("folders", "Préparation de répertoires..."),
          CheckLine("files", "Préparation de fichiers...")};
}

std::string SplashStartLine() {
  return "<FONT size=\"16\" color=\"#A45302\">Démarrage de l'assistant...</FONT>";
}

void TSplashSequence::Run() {
  view_.Show();

  view_.BeginUpdate();
  view_.SetVersionText("Application: " + view_.VersionText());
  view_.SetVersionLeft(290);
  view_.EndUpdate();

  TRect list = view_.ListRect();
  list.left = 150;
  list.top = 260;
  list.height = 50;
  view_.SetListRect(list);

  Wait(1000);
  const std::vector<std::string> lines = SplashCheckLines();
  for (std::size_t i = 0; i < kCheckSteps.size(); ++i) {
    view_.AddListLine(lines[i]);
    Wait(kCheckSteps[i].wait_ms);
    SetSplashProgress(kCheckSteps[i].progress);
  }

  view_.ClearList();
  view_.AddListLine(SplashStartLine());

  // The climb from 50 to exactly 100, one step per millisecond: 51 steps. The counter bound
  // only guards against a bar that would not take 100; it never ends a normal climb.
  int counter = 50;
  while (view_.Progress() < 100.0 && counter <= 100) {
    Wait(1);
    SetSplashProgress(counter);
    ++counter;
  }

  view_.HandOverFocus();
}

void TSplashSequence::SetSplashProgress(int position) {
  view_.SetProgress(static_cast<double>(position));
}

void TSplashSequence::Wait(int milliseconds) {
  sleeper_.Sleep(std::chrono::milliseconds(milliseconds));
}

}  // namespace app
