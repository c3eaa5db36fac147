/*
 * Keeps the installed handler in an atomic pointer and falls back to a do-nothing handler, so a
 * caller always gets an object to call.
 */
#include "platform/screen_cursor.h"

#include <atomic>

namespace platform {
namespace {

class TNoScreenCursor final : public IScreenCursor {
 public:
  void SetScreenCursor(TScreenCursor) override {}
};

TNoScreenCursor& NoScreenCursor() {
  static TNoScreenCursor cursor;
  return cursor;
}

std::atomic<IScreenCursor*> g_cursor{nullptr};

}  // namespace

IScreenCursor& ScreenCursor() {
  // Loaded once, so the test and the use see the same pointer even if another thread swaps it in
  // between.
  IScreenCursor* const installed = g_cursor.load();
  return installed != nullptr ? *installed : NoScreenCursor();
}

IScreenCursor* SetScreenCursorHandler(IScreenCursor* cursor) {
  return g_cursor.exchange(cursor);
}

TWaitCursorGuard::TWaitCursorGuard(bool show) : shown_(show) {
  if (shown_) {
    ScreenCursor().SetScreenCursor(TScreenCursor::HourGlass);
  }
}

TWaitCursorGuard::~TWaitCursorGuard() {
  if (shown_) {
    ScreenCursor().SetScreenCursor(TScreenCursor::Default);
  }
}

}  // namespace platform
