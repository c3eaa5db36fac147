/*
 * Draws the wizard's simple views over the background TView has already painted: the group frame,
 * labels, the progress bar and the separator, mixing GDI+ for anti-aliased shapes and text with
 * plain GDI for ordinary text. A label's blink state is flipped by a window timer, and a label
 * repaints when its text changes; the progress bar repaints at once when its position is set.
 * CreatePicture ties a named placeholder window to the view that paints the picture over its
 * rectangle.
 */
#include "app/win32/views.h"

#include <cstdio>

#include "app/win32/gdiplus_session.h"
#include "app/win32/skin.h"
#include "app/win32/win32_text.h"

namespace app {
namespace {

// Id of the label's blink timer; a WM_TIMER with any other id falls through to TView.
constexpr UINT_PTR kBlinkTimer = 1;

}  // namespace

void TGroupView::Paint(HDC dc, const RECT& client) {
  Gdiplus::Graphics graphics(dc);
  DrawRoundedFrame(graphics, client, static_cast<float>(kGroupCornerRadius), kGroupFrame);
}

// A link takes the system highlight colour and never blinks. Otherwise showing_blink_, which
// starts false, picks blink_colour on every other tick, so a blinking label first shows colour,
// then blink_colour after kBlinkIntervalMs.
TColour TLabelView::CurrentColour() const {
  if (look_.on_click) {
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    return {GetRValue(highlight), GetGValue(highlight), GetBValue(highlight)};
  }
  return look_.blink && showing_blink_ ? look_.blink_colour : look_.colour;
}

SIZE TLabelView::TextExtent(int width) const {
  const std::wstring text = WindowText(Handle());
  // The label's font is selected into the window's DC so the measure matches what Paint draws; the
  // old font goes back before the DC is released.
  HDC const dc = GetDC(Handle());
  HGDIOBJ const old = SelectObject(dc, look_.font);
  RECT rect{0, 0, width, 0};
  // DT_CALCRECT draws nothing and only grows the rectangle: with DT_WORDBREAK lines break at
  // `width` and the bottom gives the height; without it the right edge widens to the longest line.
  DrawTextW(dc, text.c_str(), -1, &rect,
            DT_CALCRECT | DT_NOPREFIX | (look_.word_wrap ? DT_WORDBREAK : 0u));
  SelectObject(dc, old);
  ReleaseDC(Handle(), dc);
  return {rect.right - rect.left, rect.bottom - rect.top};
}

void TLabelView::Paint(HDC dc, const RECT& client) {
  const std::wstring text = WindowText(Handle());
  // The smooth path draws with GDI+ and returns, so a link's underline and the GDI flags do not
  // apply; only DT_CENTER becomes centred, anything else is near.
  if (look_.smooth) {
    Gdiplus::Graphics graphics(dc);
    graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
    const Gdiplus::Font font(dc, look_.font);
    Gdiplus::StringFormat format;
    format.SetAlignment(look_.align == DT_CENTER ? Gdiplus::StringAlignmentCenter
                                                 : Gdiplus::StringAlignmentNear);
    const auto width = static_cast<Gdiplus::REAL>(client.right);
    const auto height = static_cast<Gdiplus::REAL>(client.bottom);
    // The shadow goes first, one pixel right and down, so the text drawn next at the origin covers
    // all of it but its lower right edge.
    Gdiplus::SolidBrush shadow(GdipColour(kSmoothLabelShadow));
    graphics.DrawString(text.c_str(), -1, &font, Gdiplus::RectF(1, 1, width - 1, height - 1),
                        &format, &shadow);
    Gdiplus::SolidBrush brush(GdipColour(CurrentColour()));
    graphics.DrawString(text.c_str(), -1, &font, Gdiplus::RectF(0, 0, width - 1, height - 1),
                        &format, &brush);
    return;
  }
  HGDIOBJ old_font = SelectObject(dc, look_.font);
  HFONT underlined = nullptr;
  if (look_.on_click) {
    LOGFONTW logical{};
    GetObjectW(look_.font, sizeof(logical), &logical);
    logical.lfUnderline = TRUE;
    underlined = CreateFontIndirectW(&logical);
    SelectObject(dc, underlined);
  }
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, ColourRef(CurrentColour()));
  RECT rect = client;
  DrawTextW(dc, text.c_str(), -1, &rect,
            DT_NOPREFIX | look_.align | (look_.word_wrap ? DT_WORDBREAK : 0u));
  // The old font is selected back before the underlined one is deleted, since a font still
  // selected into a DC should not be deleted.
  SelectObject(dc, old_font);
  if (underlined != nullptr) {
    DeleteObject(underlined);
  }
}

LRESULT TLabelView::OnMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CREATE:
      if (look_.blink) {
        SetTimer(Handle(), kBlinkTimer, kBlinkIntervalMs, nullptr);
      }
      return 0;
    case WM_TIMER:
      if (wparam == kBlinkTimer) {
        showing_blink_ = !showing_blink_;
        // The whole label is repainted to show the other colour; no erase is needed because the
        // view paints its own background before its content.
        InvalidateRect(Handle(), nullptr, FALSE);
        return 0;
      }
      break;
    case WM_SETTEXT: {
      // The default handling stores the new text first, so the repaint asked for next reads it
      // through WindowText.
      const LRESULT result = TView::OnMessage(message, wparam, lparam);
      InvalidateRect(Handle(), nullptr, FALSE);
      return result;
    }
    case WM_SETCURSOR:
      if (look_.on_click) {
        SetCursor(LoadCursorW(nullptr, MAKEINTRESOURCEW(32649)));  // IDC_HAND
        return TRUE;
      }
      break;
    case WM_LBUTTONUP:
      if (look_.on_click) {
        look_.on_click();
        return 0;
      }
      break;
    case WM_NCHITTEST:
      // A plain label lets the mouse through to what lies under it; a link takes it.
      if (!look_.on_click) {
        return HTTRANSPARENT;
      }
      break;
    default:
      break;
  }
  return TView::OnMessage(message, wparam, lparam);
}

void TProgressView::SetPosition(int percent) {
  // Clamped first: 130 gives 100 and -5 gives 0, so "100%" with its terminator is the longest text
  // and fits the eight-character buffer.
  position_ = percent < 0 ? 0 : percent > 100 ? 100 : percent;
  wchar_t text[8];
  std::swprintf(text, 8, L"%d%%", position_);
  SetWindowTextW(Handle(), text);
  InvalidateRect(Handle(), nullptr, FALSE);
  // Sends WM_PAINT now instead of waiting for the message loop.
  UpdateWindow(Handle());
}

void TProgressView::Paint(HDC dc, const RECT& client) {
  const auto width = static_cast<float>(client.right);
  const auto height = static_cast<float>(client.bottom);
  {
    Gdiplus::Graphics graphics(dc);
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    Gdiplus::GraphicsPath frame;
    AddRoundedRect(frame, Gdiplus::RectF(0.0f, 0.0f, width - 1, height - 1),
                   static_cast<float>(look_.corner_radius));
    Gdiplus::SolidBrush ground(GdipColour(look_.background));
    graphics.FillPath(&ground, &frame);
    // A bar 202 pixels wide at 50 gives (202 - 2) * 50 / 100 = 100 pixels of chunk; under one
    // pixel, as at 0, no chunk is drawn.
    const float fill = (width - 2) * static_cast<float>(position_) / 100.0f;
    if (fill >= 1.0f) {
      Gdiplus::GraphicsPath chunk;
      AddRoundedRect(chunk, Gdiplus::RectF(1.0f, 1.0f, fill, height - 2),
                     static_cast<float>(look_.corner_radius - 1));
      // The gradient spans the whole inner width whatever the position, so the chunk shows the
      // left part of one fixed gradient rather than the whole gradient squeezed.
      Gdiplus::LinearGradientBrush gradient(Gdiplus::PointF(1.0f, 0), Gdiplus::PointF(width - 1, 0),
                                            GdipColour(look_.chunk_left),
                                            GdipColour(look_.chunk_right));
      graphics.FillPath(&gradient, &chunk);
    }
    Gdiplus::Pen pen(GdipColour(look_.frame), 1.0f);
    graphics.DrawPath(&pen, &frame);
  }
  wchar_t text[8];
  std::swprintf(text, 8, L"%d%%", position_);
  HGDIOBJ const old = SelectObject(dc, look_.font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, ColourRef(look_.text));
  RECT rect = client;
  DrawTextW(dc, text, -1, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  SelectObject(dc, old);
}

void TSeparatorView::Paint(HDC dc, const RECT& client) {
  Gdiplus::Graphics graphics(dc);
  const auto width = static_cast<Gdiplus::REAL>(client.right);
  // The two colours given here are replaced by the three stops below: the end colour at both
  // edges, the middle colour at the centre.
  Gdiplus::LinearGradientBrush gradient(Gdiplus::PointF(0, 0), Gdiplus::PointF(width, 0),
                                        GdipColour(kSeparatorEnd), GdipColour(kSeparatorEnd));
  const Gdiplus::Color stops[] = {GdipColour(kSeparatorEnd), GdipColour(kSeparatorMiddle),
                                  GdipColour(kSeparatorEnd)};
  const Gdiplus::REAL places[] = {0.0f, 0.5f, 1.0f};
  gradient.SetInterpolationColors(stops, places, 3);
  graphics.FillRectangle(&gradient, Gdiplus::RectF(0, 0, width, 1));
  Gdiplus::SolidBrush light(Gdiplus::Color(180, 255, 255, 255));
  graphics.FillRectangle(&light, Gdiplus::RectF(0, 1, width, 1));
}

HWND CreatePicture(TView& drawn_by, HWND parent, const char* form, const TControlDef& control,
                   const char* picture) {
  // AddPicture makes `drawn_by` paint the picture over this placeholder's rectangle while it is
  // visible.
  TPlainView* const place = CreateNamed(std::make_unique<TPlainView>(), parent, form, control);
  drawn_by.AddPicture(place->Handle(), Picture(picture));
  return place->Handle();
}

}  // namespace app
