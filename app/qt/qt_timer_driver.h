#pragma once
// The wizard's driver of the database engine's timers (a database object's flush timer): a
// QTimer per enabled timer, firing it from the event loop. The wizard installs one at start-up
// for as long as its event loop runs.

#include <QObject>
#include <map>
#include <memory>

#include "database/access/timer.h"

class QTimer;

namespace app {

class TQtTimerDriver final : public database::access::ITimerDriver {
 public:
  TQtTimerDriver();
  ~TQtTimerDriver() override;
  TQtTimerDriver(const TQtTimerDriver&) = delete;
  TQtTimerDriver& operator=(const TQtTimerDriver&) = delete;

  void TimerChanged(database::access::TTimer& timer) override;
  void TimerGone(database::access::TTimer& timer) override;

  // The number of timers running now.
  std::size_t Running() const { return timers_.size(); }

 private:
  std::map<database::access::TTimer*, std::unique_ptr<QTimer>> timers_;  // enabled ones only
  database::access::ITimerDriver* previous_;                             // not owned
};

}  // namespace app
