/*
 * Gives the program's views one window class whose procedure routes each message to the TView
 * stored in the window's user data. MakeWindow hands a heap view to its child window, which
 * deletes it on WM_NCDESTROY; CreateTopLevel binds an object its caller keeps, whose destructor
 * destroys the window instead. Painting is buffered: the background is a solid colour or, for a
 * child without one, what its parent view draws behind it, then the registered pictures, then the
 * subclass's Paint. Notifications a child view does not handle are passed up to its parent.
 */
#include "app/win32/view.h"

#include <stdexcept>

#include "app/win32/dpi.h"
#include "app/wizard/error_report.h"
#include "app/win32/skin.h"

namespace app {
namespace {

constexpr wchar_t kViewClass[] = L"QuorvexView";

void RegisterViewClass(WNDPROC procedure) {
  // Registration happens once per process with the procedure of the first call; a failure throws
  // and leaves the flag unset, so the next call tries again.
  static bool registered = false;
  if (registered) {
    return;
  }
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof(window_class);
  // CS_DBLCLKS lets views receive double-click messages.
  window_class.style = CS_DBLCLKS;
  window_class.lpfnWndProc = procedure;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  window_class.lpszClassName = kViewClass;
  window_class.hIcon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1));
  if (RegisterClassExW(&window_class) == 0) {
    throw std::runtime_error("the window class could not be registered");
  }
  registered = true;
}

// Messages controls send their parent; OnMessage passes them on upward so a form sees those of
// controls nested in its views.
bool IsNotification(UINT message) {
  switch (message) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_DRAWITEM:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORLISTBOX:
      return true;
    default:
      return false;
  }
}

}  // namespace

TView::~TView() {
  if (!owned_by_window_ && handle_ != nullptr) {
    HWND const handle = handle_;
    handle_ = nullptr;
    // User data is cleared first, so the messages DestroyWindow sends reach DefWindowProcW rather
    // than this object.
    SetWindowLongPtrW(handle, GWLP_USERDATA, 0);
    DestroyWindow(handle);
  }
}

void TView::MakeWindow(std::unique_ptr<TView> view, HWND parent, const TRect& rect, DWORD style,
                       DWORD ex_style, const wchar_t* text) {
  RegisterViewClass(&TView::Procedure);
  view->owned_by_window_ = true;
  TView* const raw = view.release();
  // From WM_NCCREATE on, the window owns the view; if creation fails, WM_NCDESTROY (or the
  // check below, when it never got that far) frees it.
  const TRect place = Scaled(rect);
  HWND const handle = CreateWindowExW(ex_style, kViewClass, text, style, place.left, place.top,
                                      place.width, place.height, parent, nullptr,
                                      GetModuleHandleW(nullptr), raw);
  if (handle == nullptr) {
    if (raw->handle_ == nullptr) {
      delete raw;
    }
    throw std::runtime_error("a window could not be made");
  }
}

void TView::CreateTopLevel(const wchar_t* title, DWORD style, DWORD ex_style, HWND owner, int x,
                           int y, int width, int height) {
  RegisterViewClass(&TView::Procedure);
  owned_by_window_ = false;
  HWND const handle = CreateWindowExW(ex_style, kViewClass, title, style, x, y, width, height,
                                      owner, nullptr, GetModuleHandleW(nullptr), this);
  if (handle == nullptr) {
    throw std::runtime_error("a window could not be made");
  }
}

LRESULT CALLBACK TView::Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // Messages before WM_NCCREATE, such as WM_GETMINMAXINFO for a top-level window, find no view
  // below and go to DefWindowProcW.
  if (message == WM_NCCREATE) {
    auto* const view =
        static_cast<TView*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
    view->handle_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(view));
  }
  TView* const view = reinterpret_cast<TView*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (view == nullptr) {
    return DefWindowProcW(window, message, wparam, lparam);
  }
  if (message == WM_NCDESTROY) {
    // User data and handle are cleared before any delete; a caller-owned view's destructor then
    // finds no handle and does nothing. OnMessage never sees this message.
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    view->handle_ = nullptr;
    if (view->owned_by_window_) {
      delete view;
    }
    return DefWindowProcW(window, message, wparam, lparam);
  }
  // No error may cross the system's frames: it is reported here and the program goes on.
  try {
    return view->OnMessage(message, wparam, lparam);
  } catch (const std::exception& error) {
    ShowException(error);
    return 0;
  }
}

LRESULT TView::OnMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_ERASEBKGND:
      return 1;  // WM_PAINT covers everything
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC const dc = BeginPaint(handle_, &paint);
      RECT client;
      GetClientRect(handle_, &client);
      // A zero-sized client is not drawn, only validated by BeginPaint and EndPaint.
      if (client.right > 0 && client.bottom > 0) {
        HDC const memory = CreateCompatibleDC(dc);
        // The bitmap is made compatible with dc, not with memory, whose initial bitmap is
        // monochrome.
        HBITMAP const bitmap = CreateCompatibleBitmap(dc, client.right, client.bottom);
        HGDIOBJ const old = SelectObject(memory, bitmap);
        PaintBackground(memory, client);
        Paint(memory, client);
        BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
        SelectObject(memory, old);
        DeleteObject(bitmap);
        DeleteDC(memory);
      }
      EndPaint(handle_, &paint);
      return 0;
    }
    case WM_PRINTCLIENT:
      PrintTo(reinterpret_cast<HDC>(wparam));
      return 0;
    default:
      break;
  }
  // Only a child passes them on; for a top-level view they go to DefWindowProcW. The parent's
  // answer, such as a colour brush, is returned to the control.
  if (IsNotification(message)) {
    if (HWND const parent = GetParent(handle_);
        parent != nullptr && (GetWindowLongW(handle_, GWL_STYLE) & WS_CHILD) != 0) {
      return SendMessageW(parent, message, wparam, lparam);
    }
  }
  return DefWindowProcW(handle_, message, wparam, lparam);
}

void TView::Paint(HDC, const RECT&) {}

// Draws unbuffered into dc in client coordinates, without the buffering of WM_PAINT;
// PaintBackground of a child view calls it.
void TView::PrintTo(HDC dc) {
  RECT client;
  GetClientRect(handle_, &client);
  PaintBackground(dc, client);
  Paint(dc, client);
}

void TView::AddPicture(HWND placeholder, Gdiplus::Bitmap* picture) {
  pictures_.push_back({placeholder, picture});
}

// Without a colour, a child asks its parent view to draw, which may in turn ask its own parent, so
// the first view with a colour up the chain shows through.
void TView::PaintBackground(HDC dc, const RECT& client) {
  if (background_.has_value()) {
    HBRUSH const brush = CreateSolidBrush(ColourRef(*background_));
    FillRect(dc, &client, brush);
    DeleteObject(brush);
  } else if (HWND const parent = GetParent(handle_);
             parent != nullptr && (GetWindowLongW(handle_, GWL_STYLE) & WS_CHILD) != 0) {
    // What the parent shows behind this view, drawn with the parent's origin moved so that
    // this view's client origin falls on its place.
    TView* const behind = ViewOf(parent);
    const RECT place = RectIn(handle_, parent);
    if (behind != nullptr) {
      POINT old_origin;
      // Example: a child at (20, 30) in its parent moves the origin by (-20, -30), so the parent's
      // point (20, 30) lands on the child's (0, 0).
      OffsetViewportOrgEx(dc, -place.left, -place.top, &old_origin);
      behind->PrintTo(dc);
      SetViewportOrgEx(dc, old_origin.x, old_origin.y, nullptr);
    } else {
      // A parent that is no view gives the system window colour.
      FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
    }
  }
  if (pictures_.empty()) {
    return;
  }
  Gdiplus::Graphics graphics(dc);
  graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
  graphics.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
  for (const TPicture& picture : pictures_) {
    // Skips a null picture and a destroyed or hidden placeholder; the placeholder's own WS_VISIBLE
    // style decides, not the visibility of its ancestors.
    if (picture.picture == nullptr || !IsWindow(picture.placeholder) ||
        (GetWindowLongW(picture.placeholder, GWL_STYLE) & WS_VISIBLE) == 0) {
      continue;
    }
    // The placeholder need not be a direct child: its screen rect is mapped into this view's
    // client coordinates.
    const RECT place = RectIn(picture.placeholder, handle_);
    graphics.DrawImage(picture.picture, static_cast<INT>(place.left), static_cast<INT>(place.top),
                       static_cast<INT>(place.right - place.left),
                       static_cast<INT>(place.bottom - place.top));
  }
}

TView* ViewOf(HWND window) {
  wchar_t name[32] = {};
  // The class name is checked so the user data of other windows is never read as a view.
  if (window == nullptr || GetClassNameW(window, name, 32) == 0 ||
      std::wstring_view(name) != kViewClass) {
    return nullptr;
  }
  return reinterpret_cast<TView*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

RECT RectIn(HWND window, HWND relative_to) {
  RECT rect;
  GetWindowRect(window, &rect);
  // The RECT is mapped as its two corner points, turning the window rect, frame included, into
  // client coordinates of relative_to.
  MapWindowPoints(HWND_DESKTOP, relative_to, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

}  // namespace app
