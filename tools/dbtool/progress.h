#pragma once
// The progress line of dbtool's long commands: "update: 4200/10000 (42%)" rewritten in place
// on standard error while a person watches (a terminal), nothing at all otherwise, so that
// scripts and logs see only the messages.

#include <ostream>
#include <string>
#include <utility>

namespace dbtool {

// Not copyable: it owns the line it draws, which its destructor ends.
class TProgress final {
 public:
  // `shown` false: every call does nothing. `total` is the count of steps (records or lines;
  // 0 when not known in advance, which shows the count alone).
  TProgress(std::ostream& err, bool shown, std::string what, long long total)
      : err_(err), shown_(shown), what_(std::move(what)), total_(total) {}
  ~TProgress() {
    if (drawn_) {
      err_ << '\n';
    }
  }
  TProgress(const TProgress&) = delete;
  TProgress& operator=(const TProgress&) = delete;

  // `done` steps of `total` are done; the line is redrawn when its percentage (or, without a
  // total, every 1000 steps) changes.
  void Step(long long done) {
    if (!shown_) {
      return;
    }
    const long long mark = total_ > 0 ? done * 100 / total_ : done / 1000;
    if (drawn_ && mark == last_mark_) {
      return;
    }
    last_mark_ = mark;
    drawn_ = true;
    err_ << '\r' << what_ << ": " << done;
    if (total_ > 0) {
      err_ << '/' << total_ << " (" << mark << "%)";
    }
    err_.flush();
  }

 private:
  std::ostream& err_;
  bool shown_;
  std::string what_;
  long long total_;
  long long last_mark_ = -1;
  bool drawn_ = false;
};

}  // namespace dbtool
