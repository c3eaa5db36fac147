// How long the main window takes to stand on the screen once the splash sequence has ended:
// centring, the welcome page made and shown, the window shown and drawn. Watches the target
// of at most 100 ms. The splash's waits are left out (they are fixed); the first run pays what
// a program run pays once (fonts, pictures, window classes), the later ones show the steady
// cost.
//   window_up_bench [RUNS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/win32/program.h"
#include "app/win32/unit_main.h"
#include "app/win32/win32_api.h"

namespace {

class TNoWait final : public app::ISleeper {
 public:
  void Sleep(std::chrono::milliseconds) override {}
};

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  const app::TWindowEnvironment environment;
  std::vector<double> times_ms;
  for (int run = 0; run < runs; ++run) {
    TNoWait no_wait;
    app::TForm_Main main(no_wait);  // the splash sequence ends with the constructor
    const auto splash_end = std::chrono::steady_clock::now();
    main.Show();
    RedrawWindow(main.Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    GdiFlush();
    times_ms.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - splash_end)
            .count());
  }
  const double first = times_ms.front();
  std::vector<double> later(times_ms.begin() + 1, times_ms.end());
  std::sort(later.begin(), later.end());
  const double median = later.empty() ? first : later[later.size() / 2];
  const double worst = later.empty() ? first : later.back();
  std::printf("main window up after the splash: first %.1f ms, median %.1f ms, worst %.1f ms "
              "over %d runs (target 100 ms)\n",
              first, median, worst, runs);
  return 0;
}
