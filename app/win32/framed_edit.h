#pragma once
// The parameters page's edits on Win32: an EDIT control with a one-pixel frame in its own
// colour (a darker one under the mouse or with the focus), in which Enter moves the focus to
// the next control, and which takes no character Windows-1252 cannot hold (the record could
// not store it). The numeric edit takes a number only ("-", digits, one "." or ","); while it
// has the focus it shows the number as typed, otherwise in the display format ",0;(,0)".

#include "app/win32/win32_api.h"

#include <optional>
#include <string>

#include "app/wizard/palette.h"
#include "app/wizard/rect.h"

namespace app {

enum class TEditInput {
  Text,    // any Windows-1252 text
  Number,  // a typed number, shown formatted without the focus
};

// Creates such an edit on `parent` at `rect`, with `font` (not owned) and at most
// `max_length` characters (0: no limit). The edit owns its state and frees it when destroyed.
HWND CreateFramedEdit(HWND parent, const TRect& rect, HFONT font, int max_length,
                      const TColour& frame, const TColour& hot_frame, TEditInput input);

// Whether `text` is a number as the numeric edit takes it while typing: an optional "-",
// digits, and an optional "." or "," followed by digits (an empty or partial one included).
bool IsTypedNumberPrefix(const std::wstring& text);

}  // namespace app
