/*
 * Backs each enabled database timer with its own QTimer, keyed by the timer's address. A change
 * starts or restarts it at the timer's interval, while disabling or removing the timer deletes it.
 * Constructing installs the driver, and destroying puts back the previous one.
 */
#include "app/qt/qt_timer_driver.h"

#include <QTimer>

namespace app {

TQtTimerDriver::TQtTimerDriver() : previous_(database::access::SetTimerDriver(this)) {}

TQtTimerDriver::~TQtTimerDriver() {
  database::access::SetTimerDriver(previous_);
}

void TQtTimerDriver::TimerChanged(database::access::TTimer& timer) {
  if (!timer.Enabled()) {
    timers_.erase(&timer);
    return;
  }
  std::unique_ptr<QTimer>& qt_timer = timers_[&timer];
  if (!qt_timer) {
    qt_timer = std::make_unique<QTimer>();
    QObject::connect(qt_timer.get(), &QTimer::timeout, [&timer] { timer.Fire(); });
  }
  // start() on a running QTimer restarts its interval from now.
  qt_timer->start(timer.Interval());
}

void TQtTimerDriver::TimerGone(database::access::TTimer& timer) {
  timers_.erase(&timer);
}

}  // namespace app
