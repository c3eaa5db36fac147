#pragma once
// How the wizard's Win32 windows look: the fonts of the forms, the palette's colours as GDI
// and GDI+ take them, rounded frames, and the "Black" skin of the main window's three
// owner-drawn buttons (a vertical gradient in a rounded one-pixel frame, the caption light on
// it, the next button's glyph right of its caption).

#include "app/win32/win32_api.h"
#include <objidl.h>
#include <gdiplus.h>

#include <string>

#include "app/wizard/control_table.h"
#include "app/wizard/palette.h"

namespace app {

COLORREF ColourRef(const TColour& colour);
Gdiplus::Color GdipColour(const TColour& colour);

// The font `font` names, at its pixel height (the em height, as the forms give it). Made once
// per program run and kept until it ends: callers never delete it.
HFONT Font(const TFontDef& font);
HFONT TahomaFont(int pixel_size, bool bold = false);
// Tahoma at `pixel_size` screen pixels whatever the DPI, for drawing that scales by itself.
HFONT UnscaledTahomaFont(int pixel_size, bool bold = false);

// A rectangle with rounded corners of `radius`, for GDI+ to fill or frame.
void AddRoundedRect(Gdiplus::GraphicsPath& path, const Gdiplus::RectF& rect, float radius);
// A one-pixel frame in `colour` with corners of `radius` just inside `client`, anti-aliased.
void DrawRoundedFrame(Gdiplus::Graphics& graphics, const RECT& client, float radius,
                      const TColour& colour);

// What a skinned button shows: its caption ("&" before the mnemonic), its glyph (not owned;
// may be null) and its state.
struct TSkinButtonLook {
  std::wstring caption;
  Gdiplus::Bitmap* glyph = nullptr;
  bool enabled = true;
  bool pressed = false;
  bool hot = false;      // under the mouse
  bool focused = false;  // has the input focus: the frame takes the focus colour
  bool show_prefix = true;  // the mnemonic's underline shows
};

// Paints the button `look` over the whole of `rect` on `dc`, with `font`, drawing off screen
// first so that the button never flickers.
void PaintSkinButton(HDC dc, const RECT& rect, HFONT font, const TSkinButtonLook& look);

}  // namespace app
