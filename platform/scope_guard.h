#pragma once
// A scope guard: runs a callback when the scope it guards is left, by a return or by a raise,
// unless dismissed first. The engines undo a half-made change with it (put back what was
// taken out, restore a state, remove a half-written file) instead of catching everything
// to undo and raise again; a change that went through dismisses the guard.

#include <utility>

namespace platform {

// The callback must not raise: it runs from a destructor, possibly while a raise unwinds.
template <class TCallback>
class TScopeGuard final {
 public:
  explicit TScopeGuard(TCallback callback) : callback_(std::move(callback)) {}
  ~TScopeGuard() {
    if (armed_) {
      callback_();
    }
  }
  TScopeGuard(const TScopeGuard&) = delete;
  TScopeGuard& operator=(const TScopeGuard&) = delete;

  // The guarded change is kept: the callback will not run.
  void Dismiss() noexcept { armed_ = false; }

 private:
  TCallback callback_;
  bool armed_ = true;
};

}  // namespace platform
