#pragma once
// The simple views of the wizard's forms: a picture's place, labels (plain, smooth, link or
// blinking), the gradient progress bar, a group box, a gradient separator, and a plain
// container (the page area). Each is a TView that its window owns.

#include <functional>
#include <string>

#include "app/win32/control_names.h"
#include "app/win32/view.h"
#include "app/win32/win32_text.h"
#include "app/wizard/control_table.h"

namespace app {

// A container without a colour of its own (the main window's page area, a picture's place).
class TPlainView final : public TView {
 public:
  TPlainView() : TView(std::nullopt) {}
};

// A group box: transparent, framed in a pale blue with rounded corners.
class TGroupView final : public TView {
 public:
  TGroupView() : TView(std::nullopt) {}

 protected:
  void Paint(HDC dc, const RECT& client) override;
};

// A label: its window text drawn transparently, its lines word-wrapped unless `word_wrap` is
// off (then only its own line breaks start a line).
struct TLabelLook {
  HFONT font = nullptr;  // from Font(); not owned
  TColour colour{0, 0, 0};
  UINT align = DT_LEFT;  // DT_LEFT or DT_CENTER
  bool word_wrap = true;
  // Anti-aliased through GDI+, with a soft shadow copy one pixel down and right.
  bool smooth = false;
  // Blinks between `colour` and `blink_colour` every kBlinkIntervalMs.
  bool blink = false;
  TColour blink_colour{0, 0, 0};
  // A link: underlined in the highlight colour, the hand cursor, a click calls `on_click`.
  std::function<void()> on_click;
};

class TLabelView final : public TView {
 public:
  static constexpr int kBlinkIntervalMs = 500;

  explicit TLabelView(TLabelLook look) : TView(std::nullopt), look_(std::move(look)) {}

  // The colour the label shows now (the blinking one alternates).
  TColour CurrentColour() const;
  // The size its text takes in one line (`single_line`) or wrapped at `width`.
  SIZE TextExtent(int width) const;

 protected:
  void Paint(HDC dc, const RECT& client) override;
  LRESULT OnMessage(UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  TLabelLook look_;
  bool showing_blink_ = false;
};

// The gradient progress bar with its percentage in the middle; its window text is "N%".
struct TProgressLook {
  TColour frame, background, text, chunk_left, chunk_right;
  int corner_radius;
  HFONT font;  // not owned
};

class TProgressView final : public TView {
 public:
  explicit TProgressView(const TProgressLook& look) : TView(std::nullopt), look_(look) {}

  int Position() const { return position_; }
  // Sets the position (0 to 100) and draws it before returning.
  void SetPosition(int percent);

 protected:
  void Paint(HDC dc, const RECT& client) override;

 private:
  TProgressLook look_;
  int position_ = 0;
};

// A horizontal line fading in and out at both ends, with a light line below it.
class TSeparatorView final : public TView {
 public:
  TSeparatorView() : TView(std::nullopt) {}

 protected:
  void Paint(HDC dc, const RECT& client) override;
};

// Creates the window of `view` for the control `control` of form `form` (its rectangle, its
// text, its visibility), and names it.
template <class TChild>
TChild* CreateNamed(std::unique_ptr<TChild> view, HWND parent, const char* form,
                    const TControlDef& control, DWORD style = 0, DWORD ex_style = 0) {
  const std::wstring text = Widen(control.text);
  TChild* const made = TView::CreateChild(std::move(view), parent, control.rect,
                                          style | (control.visible ? WS_VISIBLE : 0u) |
                                              (control.enabled ? 0u : WS_DISABLED),
                                          ex_style, text.c_str());
  ControlNames().Add(made->Handle(), form, control.name, control.kind);
  return made;
}

// Creates the place of picture `picture` for `control`, drawn by `drawn_by` (the view that holds
// it, usually its parent), and names it.
HWND CreatePicture(TView& drawn_by, HWND parent, const char* form, const TControlDef& control,
                   const char* picture);

}  // namespace app
