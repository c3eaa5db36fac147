/*
 * Keeps one process-wide timer driver, which it does not own, and reports each change to a timer's
 * interval or enabled flag, and each timer's destruction, to it; with no driver installed, the
 * reports are dropped.
 */
#include "database/access/timer.h"

namespace database::access {
namespace {

ITimerDriver* g_driver = nullptr;  // not owned

}  // namespace

ITimerDriver* SetTimerDriver(ITimerDriver* driver) {
  ITimerDriver* const previous = g_driver;
  g_driver = driver;
  return previous;
}

TTimer::~TTimer() {
  if (g_driver != nullptr) {
    g_driver->TimerGone(*this);
  }
}

void TTimer::SetInterval(int interval_ms) {
  if (interval_ms != interval_ms_) {
    interval_ms_ = interval_ms;
    Changed();
  }
}

void TTimer::SetEnabled(bool enabled) {
  if (enabled != enabled_) {
    enabled_ = enabled;
    Changed();
  }
}

void TTimer::Changed() {
  if (g_driver != nullptr) {
    g_driver->TimerChanged(*this);
  }
}

}  // namespace database::access
