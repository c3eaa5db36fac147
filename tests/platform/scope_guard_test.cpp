/*
 * Checks that a scope guard runs its undo action exactly once when its scope ends, whether by
 * normal exit or by an exception, and never once Dismiss was called; each case counts the action's
 * runs.
 */
#include "platform/scope_guard.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(TScopeGuard, UndoesOnAReturnOrARaiseUnlessDismissed) {
  struct TCase {
    bool raise;
    bool dismiss;
    bool undone;
  };
  constexpr TCase kCases[] = {
      {false, false, true},
      {true, false, true},
      {false, true, false},
  };
  for (const TCase& c : kCases) {
    SCOPED_TRACE(testing::Message() << "raise " << c.raise << ", dismiss " << c.dismiss);
    int undone = 0;
    try {
      platform::TScopeGuard guard([&undone] { ++undone; });
      if (c.dismiss) {
        guard.Dismiss();
      }
      if (c.raise) {
        throw std::runtime_error("half-made change");
      }
    } catch (const std::runtime_error&) {
      // Unwinding destroys the guard on leaving the try block, so its action has already run here.
      EXPECT_EQ(undone, 1) << "undone before the handler runs";
    }
    EXPECT_EQ(undone, c.undone ? 1 : 0);
  }
}

}  // namespace
