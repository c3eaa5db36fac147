#pragma once
// The screen cursor shown while the engines work at length (a cursor filtering its records):
// an interface that the wizard implements with its toolkit's wait cursor, and tests with a
// recorder. Without an implementation installed nothing is shown.

namespace platform {

enum class TScreenCursor { Default, HourGlass };

class IScreenCursor {
 public:
  virtual ~IScreenCursor() = default;
  virtual void SetScreenCursor(TScreenCursor cursor) = 0;
};

// The installed implementation; never null (one that shows nothing when none is installed).
IScreenCursor& ScreenCursor();

// Installs `cursor` (not owned; must outlive its installation) and returns the one it
// replaces; nullptr restores the default.
IScreenCursor* SetScreenCursorHandler(IScreenCursor* cursor);

// Shows the wait cursor for the lifetime of the guard, and the normal cursor after, also
// when the work in between raises.
class TWaitCursorGuard final {
 public:
  explicit TWaitCursorGuard(bool show);
  ~TWaitCursorGuard();
  TWaitCursorGuard(const TWaitCursorGuard&) = delete;
  TWaitCursorGuard& operator=(const TWaitCursorGuard&) = delete;

 private:
  bool shown_;
};

}  // namespace platform
