/*
 * Draws the splash as one premultiplied 32-bit picture and hands it to the system whole. The
 * constructor centres a layered popup and makes a top-down DIB section, and GDI+ draws straight
 * into that section's pixels. Every setter stores its value and calls Changed, which renders only
 * once Show has run and while no BeginUpdate/EndUpdate batch is open. Render paints the
 * background, title, version, list and progress bar in 96-DPI design units scaled to the screen,
 * then pushes the section with UpdateLayeredWindow. Closing and the focus hand-over go through a
 * posted message and a timer, so both run from the window's message loop.
 */
#include "app/win32/splash.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>

#include "app/win32/dpi.h"
#include "app/win32/gdiplus_session.h"
#include "app/win32/skin.h"
#include "app/win32/win32_text.h"

namespace app {
namespace {

constexpr int kWidth = kSplashWidth;
constexpr int kHeight = kSplashHeight;
constexpr BYTE kBackgroundAlpha = 249;
constexpr UINT_PTR kHandOverTimer = 1;
constexpr UINT kHandOverDelayMs = 20;
constexpr UINT kCloseSplash = WM_APP + 2;
// The bar's place in design units, 140 in from each side; the list's lower edge and the bar's fill
// are both worked out from it.
constexpr RECT kProgressRect{140, 300, kWidth - 140, 320};
constexpr int kPictureSize = 16;
// Turns a line's point size into 96-DPI pixels: 11 points become 11 × 96/72 ≈ 14.67, rounded below
// to 15.
constexpr float kPixelsPerPoint = 96.0f / 72.0f;

// The value of attribute `name` in `tag`, or empty.
std::string Attribute(const std::string& tag, const std::string& name) {
  // The name is looked for in a lowercased copy, so SRC= and src= both match, but the value is cut
  // from the original tag and keeps its case.
  std::string lower = tag;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  const std::size_t at = lower.find(name + "=\"");
  if (at == std::string::npos) {
    return {};
  }
  // Skips the name, the equals sign and the opening quote: for IMG src="ok", at is 4, start is 4 +
  // 3 + 2 = 9, and the closing quote at 11 gives "ok". A value with no closing quote gives empty.
  const std::size_t start = at + name.size() + 2;
  const std::size_t end = tag.find('"', start);
  return end == std::string::npos ? std::string() : tag.substr(start, end - start);
}

// Tahoma, or where it is missing the family the system maps it to; null when neither can be
// had (the texts are then left out, never drawn in a wrong place).
std::unique_ptr<Gdiplus::FontFamily> TahomaFamily() {
  auto family = std::make_unique<Gdiplus::FontFamily>(L"Tahoma");
  if (family->IsAvailable()) {
    return family;
  }
  HDC const screen = GetDC(nullptr);
  const Gdiplus::Font mapped(screen, TahomaFont(13));
  ReleaseDC(nullptr, screen);
  family = std::make_unique<Gdiplus::FontFamily>();
  if (mapped.GetFamily(family.get()) == Gdiplus::Ok && family->IsAvailable()) {
    return family;
  }
  return nullptr;
}

// `text` (top-left at `origin`) filled with a vertical gradient; a divot hatch engraves it
// with a dark copy one pixel down and right and a light one up and left.
void DrawGradientText(Gdiplus::Graphics& graphics, const std::wstring& text, float pixel_size,
                      bool bold, Gdiplus::PointF origin, const TColour& from, const TColour& to,
                      bool divot) {
  // The family is looked up again at every call.
  const std::unique_ptr<Gdiplus::FontFamily> family = TahomaFamily();
  if (family == nullptr) {
    return;
  }
  Gdiplus::GraphicsPath path;
  path.AddString(text.c_str(), -1, family.get(), bold ? Gdiplus::FontStyleBold : Gdiplus::FontStyleRegular,
                 pixel_size, origin, Gdiplus::StringFormat::GenericTypographic());
  Gdiplus::RectF bounds;
  path.GetBounds(&bounds);
  // Empty or blank text gives a path with no height, and a gradient needs two distinct points, so
  // nothing is drawn.
  if (bounds.Height <= 0) {
    return;
  }
  // The dark copy sits at (+1, +1). The second translation moves that same copy by (-2, -2), to
  // (-1, -1) from the text, for the light one. The text is filled last over both, so only a
  // one-pixel fringe of each shows.
  if (divot) {
    const std::unique_ptr<Gdiplus::GraphicsPath> copy(path.Clone());
    Gdiplus::Matrix down;
    down.Translate(1, 1);
    copy->Transform(&down);
    Gdiplus::SolidBrush dark(GdipColour(kSplashEngraveDark));
    graphics.FillPath(&dark, copy.get());
    Gdiplus::Matrix up;
    up.Translate(-2, -2);
    copy->Transform(&up);
    Gdiplus::SolidBrush light(GdipColour(kSplashEngraveLight));
    graphics.FillPath(&light, copy.get());
  }
  // The gradient reaches half a pixel past the path's top and bottom, so the first and last rows
  // of the glyphs take almost the pure end colours.
  Gdiplus::LinearGradientBrush gradient(Gdiplus::PointF(bounds.X, bounds.Y - 0.5f),
                                        Gdiplus::PointF(bounds.X, bounds.Y + bounds.Height + 0.5f),
                                        GdipColour(from), GdipColour(to));
  graphics.FillPath(&gradient, &path);
}

}  // namespace

// Scans the line once. Text outside angle brackets is kept byte for byte. Each tag is cut out, and
// only IMG and FONT are read; any other tag, such as BR or /FONT, is dropped. A '<' with no '>'
// after it ends the scan, and everything after it is lost.
TSplashLine ParseSplashLine(const std::string& html) {
  TSplashLine line;
  std::string text;
  std::size_t i = 0;
  while (i < html.size()) {
    if (html[i] == '<') {
      const std::size_t end = html.find('>', i);
      if (end == std::string::npos) {
        break;
      }
      const std::string tag = html.substr(i + 1, end - i - 1);
      // The tag's name runs to its first space and is lowercased, so IMG, img and Img match alike.
      std::string name = tag.substr(0, tag.find(' '));
      std::transform(name.begin(), name.end(), name.begin(),
                     [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
      if (name == "img") {
        line.picture = Attribute(tag, "src");
      } else if (name == "font") {
        if (const std::string size = Attribute(tag, "size"); !size.empty()) {
          // The size is taken in points: size="16" gives a 16-point line.
          line.points = std::strtof(size.c_str(), nullptr);
        }
        if (const std::string colour = Attribute(tag, "color");
            colour.size() == 7 && colour[0] == '#') {
          const unsigned long rgb = std::strtoul(colour.c_str() + 1, nullptr, 16);
          line.colour = {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                         static_cast<std::uint8_t>(rgb)};
        }
      }
      i = end + 1;
    } else {
      text += html[i++];
    }
  }
  // The UTF-8 text is widened once, after every tag has been removed.
  line.text = Widen(text);
  return line;
}

TSplash::TSplash(HWND main_window)
    : TView(std::nullopt),
      main_window_(main_window),
      version_text_(Widen(kSplashVersionDesignText)),
      version_left_(kSplashVersionDesignOrigin.left),
      version_top_(kSplashVersionDesignOrigin.top),
      list_rect_(kSplashListDesignRect),
      width_(Scaled(kWidth)),
      height_(Scaled(kHeight)) {
  // Centres on the primary screen: a 601-pixel window on a 1920-pixel screen gets left (1920 -
  // 601) / 2 = 659.
  const int left = (GetSystemMetrics(SM_CXSCREEN) - width_) / 2;
  const int top = (GetSystemMetrics(SM_CYSCREEN) - height_) / 2;
  // Layered for per-pixel alpha, topmost to stay above other windows, and a tool window so it
  // stays off the taskbar.
  CreateTopLevel(L"", WS_POPUP, WS_EX_LAYERED | WS_EX_TOPMOST | WS_EX_TOOLWINDOW, nullptr, left,
                 top, width_, height_);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width_;
  // With rows running top-down, bits_[y * width_ + x] is pixel (x, y) directly, as Render's GDI+
  // bitmap and PixelAt both assume.
  info.bmiHeader.biHeight = -height_;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  pixels_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (pixels_ == nullptr) {
    throw std::runtime_error("the splash's picture could not be made");
  }
  bits_ = static_cast<std::uint32_t*>(bits);
}

TSplash::~TSplash() {
  // bits_ belongs to the section and goes with it, so the section is all there is to free.
  if (pixels_ != nullptr) {
    DeleteObject(pixels_);
  }
}

void TSplash::Show() {
  // shown_ is set before Render, so from now on every Changed call redraws. SW_SHOWNOACTIVATE
  // shows the window without taking the focus.
  shown_ = true;
  Render();
  ShowWindow(Handle(), SW_SHOWNOACTIVATE);
}

void TSplash::BeginUpdate() {
  ++update_depth_;
}

void TSplash::EndUpdate() {
  // Clamped at zero, so an unmatched EndUpdate never leaves a negative depth. Changed draws only
  // once the outermost batch ends: Begin, Begin, End leaves depth 1 and draws nothing, and the
  // second End draws.
  update_depth_ = std::max(0, update_depth_ - 1);
  Changed();
}

std::string TSplash::VersionText() const {
  return Utf8Of(version_text_);
}

void TSplash::SetVersionText(const std::string& text) {
  version_text_ = Widen(text);
  Changed();
}

void TSplash::SetVersionLeft(int x) {
  version_left_ = x;
  Changed();
}

TRect TSplash::ListRect() const {
  return list_rect_;
}

void TSplash::SetListRect(const TRect& rect) {
  list_rect_ = rect;
  Changed();
}

void TSplash::AddListLine(const std::string& html) {
  // Because of the bracket, a line added inside an open batch waits for that batch to end before
  // it is drawn.
  BeginUpdate();
  lines_.push_back(ParseSplashLine(html));
  EndUpdate();
}

void TSplash::ClearList() {
  lines_.clear();
  Changed();
}

void TSplash::SetProgress(double position) {
  // Out-of-range positions are pinned: 150 becomes 100 and -5 becomes 0.
  progress_ = std::clamp(position, 0.0, 100.0);
  Changed();
}

std::wstring TSplash::ProgressText() const {
  wchar_t text[16];
  // Sixteen wide characters hold the longest result, "100%"; a position of 41.6 reads "42%".
  std::swprintf(text, 16, L"%.0f%%", progress_);
  return text;
}

void TSplash::HandOverFocus() {
  // The hand-over waits 20 ms on a timer, so it runs from the message loop after the current work
  // rather than inside the caller.
  SetTimer(Handle(), kHandOverTimer, kHandOverDelayMs, nullptr);
}

void TSplash::MainWindowShown() {
  // Posted rather than done here, so the splash hides only when its own message loop reaches the
  // message.
  PostMessageW(Handle(), kCloseSplash, 0, 0);
}

std::uint32_t TSplash::PixelAt(int x, int y) const {
  // Outside the picture the answer is 0, a fully transparent pixel.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) {
    return 0;
  }
  return bits_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
               static_cast<std::size_t>(x)];
}

LRESULT TSplash::OnMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_TIMER:
      if (wparam == kHandOverTimer) {
        // The timer is killed at once, so it fires only once. The main window is brought forward
        // only if it is visible by then.
        KillTimer(Handle(), kHandOverTimer);
        if (main_window_ != nullptr && IsWindowVisible(main_window_)) {
          SetForegroundWindow(main_window_);
          SetActiveWindow(main_window_);
        }
        return 0;
      }
      break;
    case kCloseSplash:
      ShowWindow(Handle(), SW_HIDE);
      shown_ = false;
      return 0;
    case WM_MOUSEACTIVATE:
      // Clicks on the splash never activate it, so the focus stays where it was.
      return MA_NOACTIVATE;
    default:
      break;
  }
  return TView::OnMessage(message, wparam, lparam);
}

void TSplash::Changed() {
  // Nothing is drawn while a batch is open or before Show; Show draws for itself.
  if (update_depth_ > 0 || !shown_) {
    return;
  }
  Render();
}

void TSplash::Render() {
  {
    // A stride of width_ × 4 bytes fits 32-bit rows. Premultiplied ARGB is the form
    // UpdateLayeredWindow expects with ULW_ALPHA and AC_SRC_ALPHA.
    Gdiplus::Bitmap canvas(width_, height_, width_ * 4, PixelFormat32bppPARGB,
                           reinterpret_cast<BYTE*>(bits_));
    Gdiplus::Graphics graphics(&canvas);
    // Clearing to transparent leaves every part that is not drawn see-through.
    graphics.Clear(Gdiplus::Color(0, 0, 0, 0));
    // Drawn in the splash's own pixels at 96 DPI, grown to the screen's.
    graphics.ScaleTransform(ScaleFactor(), ScaleFactor());
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);

    if (Gdiplus::Bitmap* const background = Picture("splash_background")) {
      // The matrix multiplies the picture's alpha by 249/255 ≈ 0.976 and leaves its colours as
      // they are.
      Gdiplus::ColorMatrix fade = {{{1, 0, 0, 0, 0},
                                    {0, 1, 0, 0, 0},
                                    {0, 0, 1, 0, 0},
                                    {0, 0, 0, kBackgroundAlpha / 255.0f, 0},
                                    {0, 0, 0, 0, 1}}};
      Gdiplus::ImageAttributes attributes;
      attributes.SetColorMatrix(&fade);
      // The whole source picture is stretched onto the splash's design size; when Picture returns
      // null, the background is simply left out.
      graphics.DrawImage(background, Gdiplus::Rect(0, 0, kWidth, kHeight), 0, 0,
                         static_cast<INT>(background->GetWidth()),
                         static_cast<INT>(background->GetHeight()), Gdiplus::UnitPixel,
                         &attributes);
    }

    // The title is 24-pixel bold with the engraving; the version below is 16-pixel bold without
    // it.
    DrawGradientText(graphics, L"Software ZELMORIC Installer 3.6", 24, true,
                     Gdiplus::PointF(20, 10), kSplashTitleTop, kSplashTitleBottom, true);
    DrawGradientText(graphics, version_text_, 16, true,
                     Gdiplus::PointF(static_cast<float>(version_left_),
                                     static_cast<float>(version_top_)),
                     kSplashVersionTop, kSplashVersionBottom, false);
    // The publisher line stands at (350, 440), below the window's bottom edge.
    // The plain texts take the fonts the system maps Tahoma to, as the windows' texts do.
    HDC const screen = GetDC(nullptr);
    {
      // Unscaled because the graphics' own transform already grows it; a DPI-scaled font would be
      // grown twice.
      const Gdiplus::Font font(screen, UnscaledTahomaFont(13));
      Gdiplus::SolidBrush brush(GdipColour(kSplashPublisherText));
      graphics.DrawString(L"Software ZELMORIC", -1, &font, Gdiplus::PointF(350, 440), &brush);
    }

    // The list: the newest line at the bottom of its area, older ones above it as long as
    // they fit whole; the progress bar across the area's lower part ends it above the bar.
    RECT area{list_rect_.left, list_rect_.top, list_rect_.left + list_rect_.width,
              list_rect_.top + list_rect_.height};
    // Only a list area that straddles the bar's top is cut: with the bar's top at 300, a list from
    // 200 to 350 ends at 298, two pixels above the bar.
    if (area.bottom > kProgressRect.top && area.top < kProgressRect.top) {
      area.bottom = kProgressRect.top - 2;
    }
    graphics.SetClip(Gdiplus::Rect(area.left, area.top, area.right - area.left,
                                   area.bottom - area.top));
    float bottom = static_cast<float>(area.bottom);
    // Walks from the newest line upward, placing each line right above the one below it.
    for (std::size_t i = lines_.size(); i-- > 0;) {
      const TSplashLine& line = lines_[i];
      const Gdiplus::Font font(
          screen, UnscaledTahomaFont(static_cast<int>(line.points * kPixelsPerPoint + 0.5f)));
      // A line is at least as tall as a picture, so 16-pixel pictures never overlap their
      // neighbours.
      const float height = std::max(font.GetHeight(&graphics), static_cast<float>(kPictureSize));
      const float top = bottom - height;
      // The newest line is always drawn, even when it is taller than the area, and the clip trims
      // it. Any older line that would cross the area's top ends the walk, so no line shows cut at
      // the top.
      if (top < static_cast<float>(area.top) && i != lines_.size() - 1) {
        break;
      }
      float x = static_cast<float>(area.left);
      if (!line.picture.empty()) {
        if (Gdiplus::Bitmap* const picture = Picture(line.picture.c_str())) {
          graphics.DrawImage(picture, static_cast<INT>(x),
                             static_cast<INT>(top + (height - kPictureSize) / 2), kPictureSize,
                             kPictureSize);
        }
        // The text moves 18 pixels right whenever a picture is named, even one that could not be
        // loaded, so the texts line up.
        x += kPictureSize + 2;
      }
      Gdiplus::SolidBrush brush(GdipColour(line.colour));
      graphics.DrawString(line.text.c_str(), -1, &font, Gdiplus::PointF(x, top), &brush);
      bottom = top;
    }
    graphics.ResetClip();

    // The progress bar: a grey frame, a translucent ground, the gradient fill, the percentage.
    const Gdiplus::RectF frame(static_cast<float>(kProgressRect.left), static_cast<float>(kProgressRect.top),
                               static_cast<float>(kProgressRect.right - kProgressRect.left - 1),
                               static_cast<float>(kProgressRect.bottom - kProgressRect.top - 1));
    // Anti-aliasing is off so the bar's rectangles stay on whole pixels.
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeNone);
    Gdiplus::SolidBrush ground(GdipColour(kSplashProgressGround));
    graphics.FillRectangle(&ground, frame);
    const int inner_left = kProgressRect.left + 2;
    const int inner_width = kProgressRect.right - kProgressRect.left - 4;
    // Rounded to whole pixels: an inner width of 300 at 42.4% fills 127.2 + 0.5, which becomes
    // 127. A fill of 0 draws nothing.
    const int fill = static_cast<int>(inner_width * progress_ / 100.0 + 0.5);
    if (fill > 0) {
      // The gradient spans the whole inner width rather than the fill, so each pixel keeps its
      // colour as the bar grows and the fill only uncovers more of it.
      Gdiplus::LinearGradientBrush gradient(
          Gdiplus::Point(inner_left - 1, 0), Gdiplus::Point(inner_left + inner_width + 1, 0),
          GdipColour(kSplashProgressLeft), GdipColour(kSplashProgressRight));
      graphics.FillRectangle(&gradient, inner_left, static_cast<INT>(kProgressRect.top + 2), fill,
                             static_cast<INT>(kProgressRect.bottom - kProgressRect.top - 4));
    }
    Gdiplus::Pen pen(GdipColour(kSplashProgressFrame), 1.0f);
    // The frame is one pixel smaller than kProgressRect, so the one-pixel pen's right and bottom
    // lines stay inside it. It is drawn after the fill, over the fill's edges.
    graphics.DrawRectangle(&pen, frame);
    const Gdiplus::Font bar_font(screen, UnscaledTahomaFont(11, true));
    Gdiplus::StringFormat centred;
    centred.SetAlignment(Gdiplus::StringAlignmentCenter);
    centred.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    Gdiplus::SolidBrush text(GdipColour(kSplashProgressText));
    const std::wstring percent = ProgressText();
    // The percentage is centred on the whole bar, frame included.
    graphics.DrawString(percent.c_str(), -1, &bar_font,
                        Gdiplus::RectF(static_cast<float>(kProgressRect.left),
                                       static_cast<float>(kProgressRect.top),
                                       static_cast<float>(kProgressRect.right - kProgressRect.left),
                                       static_cast<float>(kProgressRect.bottom - kProgressRect.top)),
                        &centred, &text);
    // A synchronous flush makes sure every stroke has reached bits_ before the screen DC is
    // released and the section is used.
    graphics.Flush(Gdiplus::FlushIntentionSync);
    ReleaseDC(nullptr, screen);
  }

  HDC const screen = GetDC(nullptr);
  HDC const memory = CreateCompatibleDC(screen);
  // UpdateLayeredWindow takes its source pixels from a DC, so the section is selected into a
  // memory DC.
  HGDIOBJ const old = SelectObject(memory, pixels_);
  RECT place;
  // The window's current place is passed, so the update never moves it.
  GetWindowRect(Handle(), &place);
  POINT position{place.left, place.top};
  SIZE size{width_, height_};
  POINT source{0, 0};
  // A constant alpha of 255 leaves each pixel's own alpha as the only opacity.
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  UpdateLayeredWindow(Handle(), screen, &position, &size, memory, &source, 0, &blend, ULW_ALPHA);
  // The old bitmap goes back before DeleteDC, so the section is not left in a deleted DC and is
  // ready for the next Render.
  SelectObject(memory, old);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  ++renders_;
}

}  // namespace app
