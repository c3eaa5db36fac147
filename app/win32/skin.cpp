/*
 * Drawing helpers for the skinned controls: colour conversion, a font cache for the whole run
 * keyed by family, device size and weight, rounded-rectangle paths, and the painting of a skinned
 * button. Sizes given in form pixels are scaled to device pixels before the lookup, so one
 * definition yields one HFONT per run. PaintSkinButton draws into an off-screen bitmap and copies
 * it to the target in one BitBlt.
 */
#include "app/win32/skin.h"

#include <map>
#include <tuple>

#include "app/win32/dpi.h"
#include "app/win32/win32_text.h"

namespace app {
namespace {

constexpr int kGlyphSize = 16;  // at 96 DPI, as the forms' pixels
constexpr int kGlyphGap = 4;

// The fonts of one program run, deleted when it ends.
class TFontCache final {
 public:
  TFontCache() = default;
  // The fonts go when the static cache is destroyed at exit; callers must not delete a handle Get
  // returns.
  ~TFontCache() {
    for (const auto& [key, font] : fonts_) {
      DeleteObject(font);
    }
  }
  TFontCache(const TFontCache&) = delete;
  TFontCache& operator=(const TFontCache&) = delete;

  // `device_size`: the height in the screen's pixels.
  HFONT Get(const std::string& family, int device_size, bool bold) {
    const auto key = std::make_tuple(family, device_size, bold);
    const auto found = fonts_.find(key);
    if (found != fonts_.end()) {
      return found->second;
    }
    const std::wstring face = Widen(family);
    // A negative height asks for the character height, so device_size is the glyph height without
    // internal leading.
    HFONT const font = CreateFontW(-device_size, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE,
                                   FALSE, DEFAULT_CHARSET, OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS,
                                   CLEARTYPE_QUALITY, DEFAULT_PITCH | FF_SWISS, face.c_str());
    // A null result from CreateFontW is stored as well and returned again on later calls.
    fonts_.emplace(key, font);
    return font;
  }

 private:
  std::map<std::tuple<std::string, int, bool>, HFONT> fonts_;
};

TFontCache& Fonts() {
  // Made on first use and kept until the program ends.
  static TFontCache cache;
  return cache;
}

}  // namespace

COLORREF ColourRef(const TColour& colour) {
  return RGB(colour.red, colour.green, colour.blue);
}

Gdiplus::Color GdipColour(const TColour& colour) {
  return Gdiplus::Color(colour.alpha, colour.red, colour.green, colour.blue);
}

HFONT Font(const TFontDef& font) {
  // pixel_size is in form pixels; UnscaledTahomaFont is for callers already holding device sizes.
  return Fonts().Get(font.family, Scaled(font.pixel_size), font.bold);
}

HFONT TahomaFont(int pixel_size, bool bold) {
  return Fonts().Get("Tahoma", Scaled(pixel_size), bold);
}

HFONT UnscaledTahomaFont(int pixel_size, bool bold) {
  return Fonts().Get("Tahoma", pixel_size, bold);
}

void AddRoundedRect(Gdiplus::GraphicsPath& path, const Gdiplus::RectF& rect, float radius) {
  // d is the diameter of each corner arc; a radius of zero or less gives a plain rectangle.
  const float d = radius * 2;
  if (d <= 0) {
    path.AddRectangle(rect);
    return;
  }
  // Four quarter arcs, clockwise from the top left; the figure joins them with straight sides and
  // CloseFigure closes the left one.
  path.AddArc(rect.X, rect.Y, d, d, 180, 90);
  path.AddArc(rect.X + rect.Width - d, rect.Y, d, d, 270, 90);
  path.AddArc(rect.X + rect.Width - d, rect.Y + rect.Height - d, d, d, 0, 90);
  path.AddArc(rect.X, rect.Y + rect.Height - d, d, d, 90, 90);
  path.CloseFigure();
}

void DrawRoundedFrame(Gdiplus::Graphics& graphics, const RECT& client, float radius,
                      const TColour& colour) {
  graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
  Gdiplus::GraphicsPath frame;
  AddRoundedRect(frame,
                 Gdiplus::RectF(0.0f, 0.0f, static_cast<float>(client.right - 1),
                                static_cast<float>(client.bottom - 1)),
                 radius);
  Gdiplus::Pen pen(GdipColour(colour), 1.0f);
  graphics.DrawPath(&pen, &frame);
}

void PaintSkinButton(HDC dc, const RECT& rect, HFONT font, const TSkinButtonLook& look) {
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  if (width <= 0 || height <= 0) {
    return;
  }
  // Everything is drawn off screen first, so the face, frame and caption reach the screen together
  // in one copy.
  HDC const memory = CreateCompatibleDC(dc);
  HBITMAP const bitmap = CreateCompatibleBitmap(dc, width, height);
  HGDIOBJ const old_bitmap = SelectObject(memory, bitmap);

  // Disabled wins over hot.
  const TButtonSkin& skin = !look.enabled ? kButtonDisabled : look.hot ? kButtonHot : kButtonNormal;
  // A disabled button never draws the pressed face, even while the mouse holds it.
  const bool pressed = look.enabled && look.pressed;
  {
    // This Graphics lives only in its block and is destroyed before the GDI text is drawn on the
    // same DC.
    Gdiplus::Graphics graphics(memory);
    // The main window's colour fills the corners outside the rounded frame.
    graphics.Clear(GdipColour(kMainWindowColour));
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    Gdiplus::GraphicsPath frame;
    AddRoundedRect(frame,
                   Gdiplus::RectF(0.0f, 0.0f, static_cast<float>(width - 1),
                                  static_cast<float>(height - 1)),
                   static_cast<float>(kButtonCornerRadius));
    if (pressed) {
      Gdiplus::SolidBrush flat(GdipColour(kButtonPressed));
      graphics.FillPath(&flat, &frame);
    } else {
      Gdiplus::LinearGradientBrush gradient(Gdiplus::Point(0, 0), Gdiplus::Point(0, height),
                                            GdipColour(skin.top), GdipColour(skin.bottom));
      if (look.enabled) {
        // Enabled buttons pass through the middle colour halfway down; a disabled one runs
        // straight from top to bottom.
        const Gdiplus::Color stops[] = {GdipColour(skin.top), GdipColour(skin.middle),
                                        GdipColour(skin.bottom)};
        const Gdiplus::REAL places[] = {0.0f, 0.5f, 1.0f};
        gradient.SetInterpolationColors(stops, places, 3);
      }
      graphics.FillPath(&gradient, &frame);
    }
    // The focus frame shows only on an enabled button.
    Gdiplus::Pen pen(GdipColour(look.focused && look.enabled ? kButtonFocusFrame : skin.frame),
                     1.0f);
    graphics.DrawPath(&pen, &frame);
  }

  HGDIOBJ const old_font = SelectObject(memory, font);
  RECT measured{0, 0, width, height};
  DrawTextW(memory, look.caption.c_str(), -1, &measured, DT_SINGLELINE | DT_CALCRECT);
  const int text_width = measured.right - measured.left;
  const int glyph_size = Scaled(kGlyphSize);
  const int glyph_room = look.glyph != nullptr ? Scaled(kGlyphGap) + glyph_size : 0;
  const int shift = pressed ? 1 : 0;
  // Example, where Scaled leaves values as they are: width 100, text 50, glyph 16 plus gap 4; left
  // is (100 - 50 - 20) / 2 = 15, the text spans 15 to 65 and the glyph starts at 69. Pressed moves
  // both one pixel right and down.
  const int left = (width - text_width - glyph_room) / 2 + shift;
  RECT text_rect{left, shift, left + text_width, height + shift};
  SetBkMode(memory, TRANSPARENT);
  SetTextColor(memory, ColourRef(skin.text));
  DrawTextW(memory, look.caption.c_str(), -1, &text_rect,
            DT_SINGLELINE | DT_VCENTER | DT_LEFT | (look.show_prefix ? 0 : DT_HIDEPREFIX));
  SelectObject(memory, old_font);
  if (look.glyph != nullptr) {
    Gdiplus::Graphics graphics(memory);
    graphics.DrawImage(look.glyph, left + text_width + Scaled(kGlyphGap),
                       (height - glyph_size) / 2 + shift, glyph_size, glyph_size);
  }

  BitBlt(dc, rect.left, rect.top, width, height, memory, 0, 0, SRCCOPY);
  // The old bitmap goes back first, since a bitmap still selected into a DC cannot be deleted.
  SelectObject(memory, old_bitmap);
  DeleteObject(bitmap);
  DeleteDC(memory);
}

}  // namespace app
