#pragma once
// The base of the wizard's own Win32 windows (the main window, the pages, group boxes, labels,
// pictures, the progress bar, the folder picker): one window class whose procedure hands
// every message to the window's TView, and painting without flicker. A view draws its
// background (its colour and the pictures it holds, in the order they were added, later ones
// over earlier ones) and then itself; a transparent view draws what its parent shows behind
// it instead of a colour, so that a label over a picture shows the picture through.
//
// A child view belongs to its window, which deletes it when it is destroyed; a top-level view
// is owned by whoever made it, and its destructor destroys the window. Window thread only.

#include "app/win32/win32_api.h"
#include <objidl.h>
#include <gdiplus.h>

#include <memory>
#include <optional>
#include <vector>

#include "app/wizard/palette.h"
#include "app/wizard/rect.h"

namespace app {

class TView {
 public:
  virtual ~TView();
  TView(const TView&) = delete;
  TView& operator=(const TView&) = delete;

  HWND Handle() const { return handle_; }

  // Creates the window of a child view; the window takes `view` over. Returns the view, which
  // lives as long as its window. Raises std::runtime_error when the window cannot be made.
  template <class TChild>
  static TChild* CreateChild(std::unique_ptr<TChild> view, HWND parent, const TRect& rect,
                             DWORD style, DWORD ex_style = 0, const wchar_t* text = L"") {
    TChild* const raw = view.get();
    MakeWindow(std::move(view), parent, rect, style | WS_CHILD, ex_style, text);
    return raw;
  }

  // Adds a picture this view draws as part of its background, over the whole rectangle of
  // `placeholder` (a child window standing for the picture; not drawn while hidden).
  // `picture` is owned by the picture store.
  void AddPicture(HWND placeholder, Gdiplus::Bitmap* picture);

  // Paints this view's background and content onto `dc`, its origin at the view's client
  // origin: what a transparent child shows behind it.
  void PrintTo(HDC dc);

 protected:
  // `background`: the colour the view is filled with; none: transparent.
  explicit TView(std::optional<TColour> background) : background_(background) {}

  // Creates the window of a top-level view owned by the caller.
  void CreateTopLevel(const wchar_t* title, DWORD style, DWORD ex_style, HWND owner, int x, int y,
                      int width, int height);

  // Draws the view's own content over its background. Nothing by default.
  virtual void Paint(HDC dc, const RECT& client);
  // Handles a message. By default: notifications of child controls go on to the parent (so
  // that a page or a group box passes them up), everything else to DefWindowProc.
  virtual LRESULT OnMessage(UINT message, WPARAM wparam, LPARAM lparam);

 private:
  static void MakeWindow(std::unique_ptr<TView> view, HWND parent, const TRect& rect, DWORD style,
                         DWORD ex_style, const wchar_t* text);
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  void PaintBackground(HDC dc, const RECT& client);

  HWND handle_ = nullptr;
  bool owned_by_window_ = false;
  std::optional<TColour> background_;
  struct TPicture {
    HWND placeholder;
    Gdiplus::Bitmap* picture;  // owned by the picture store
  };
  std::vector<TPicture> pictures_;
};

// The TView of `window`, or nullptr for a window of another class.
TView* ViewOf(HWND window);

// The rectangle of `window` in the client coordinates of `relative_to`.
RECT RectIn(HWND window, HWND relative_to);

}  // namespace app
