#pragma once
// The wizard's screen cursor: the toolkit's wait cursor while the engines work at length (a
// cursor filtering its records). The wizard installs one at start-up.

#include "platform/screen_cursor.h"

namespace app {

class TQtScreenCursor final : public platform::IScreenCursor {
 public:
  TQtScreenCursor();
  ~TQtScreenCursor() override;
  TQtScreenCursor(const TQtScreenCursor&) = delete;
  TQtScreenCursor& operator=(const TQtScreenCursor&) = delete;

  void SetScreenCursor(platform::TScreenCursor cursor) override;

 private:
  bool waiting_ = false;               // the wait cursor is shown
  platform::IScreenCursor* previous_;  // not owned
};

}  // namespace app
