#pragma once
// A timer that the program's event loop drives: it holds an interval and an enabled flag,
// and the loop (or a test) calls Fire when the interval has passed. There are no threads:
// the handler runs on the caller's thread, never concurrently with other work. A program
// with an event loop installs a timer driver, which is told whenever a timer starts, stops,
// changes its interval or goes away, and fires it from the loop; the command-line tools
// install none and never enable a timer.

#include <functional>

namespace database::access {

class TTimer;

// Runs enabled timers from an event loop.
class ITimerDriver {
 public:
  virtual ~ITimerDriver() = default;
  // `timer` was enabled or disabled, or its interval changed; Enabled() and Interval() tell
  // what holds now.
  virtual void TimerChanged(TTimer& timer) = 0;
  // `timer` is being destroyed; the driver must forget it.
  virtual void TimerGone(TTimer& timer) = 0;
};

// Installs `driver` (not owned; it must outlive every timer it is told about, or be
// uninstalled first) and returns the one it replaces; nullptr installs none.
ITimerDriver* SetTimerDriver(ITimerDriver* driver);

class TTimer final {
 public:
  TTimer() = default;
  ~TTimer();
  TTimer(const TTimer&) = delete;
  TTimer& operator=(const TTimer&) = delete;

  int Interval() const { return interval_ms_; }
  void SetInterval(int interval_ms);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);

  // Runs the handler when the timer is enabled.
  void Fire() {
    if (enabled_ && OnTimer) {
      OnTimer();
    }
  }

  std::function<void()> OnTimer;

 private:
  void Changed();

  int interval_ms_ = 1000;  // milliseconds between ticks
  bool enabled_ = false;
};

}  // namespace database::access
