/*
 * CreateFramedEdit makes a standard EDIT control and subclasses it with EditProcedure, passing a
 * heap-allocated TEditState that is freed at WM_NCDESTROY. HandleEdit reshapes the non-client
 * area. WM_NCCALCSIZE shrinks the client area to a one-line text area centred inside the frame,
 * and WM_NCPAINT fills the rest with the edit's ground and draws the frame. Typed and pasted
 * characters pass through Accepts. The numeric edit swaps between the typed and the formatted text
 * as it gains and loses the focus.
 */
#include "app/win32/framed_edit.h"

#include <commctrl.h>

#include <memory>

#include "app/core/capital_text.h"
#include "app/win32/dpi.h"
#include "app/wizard/error_report.h"
#include "app/win32/win32_text.h"
#include "app/wizard/palette.h"

namespace app {
namespace {

// SetWindowSubclass and RemoveWindowSubclass must be given the same ID.
constexpr UINT_PTR kSubclassId = 0x51564544;  // one subclass per edit

struct TEditState {
  TColour frame;
  TColour hot_frame;
  TEditInput input;
  bool mouse_over = false;
  std::wstring typed;  // the number as last typed (numeric edit)
  // Whether `typed` parsed as a number. Only then is it put back when the edit gains the focus.
  bool has_value = false;
};


// The edit's text once `insert` replaces its selection.
std::wstring WithInsertion(HWND edit, const std::wstring& insert) {
  DWORD start = 0;
  DWORD end = 0;
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  std::wstring text = WindowText(edit);
  // Clamps the selection to the text. For example, "12" with the caret at 1 and "5" inserted gives
  // "152".
  if (start > text.size()) {
    start = static_cast<DWORD>(text.size());
  }
  if (end < start || end > text.size()) {
    end = static_cast<DWORD>(text.size());
  }
  text.replace(start, end - start, insert);
  return text;
}

bool Accepts(HWND edit, const TEditState& state, const std::wstring& insert) {
  for (const wchar_t c : insert) {
    if (!Is1252(c)) {
      return false;
    }
  }
  // Every character must be in Windows-1252. A text edit stops there; a numeric edit must also
  // still hold a number prefix afterwards, so "-1," with "5" becomes "-1,5" and is accepted, while
  // a second "," is refused.
  return state.input == TEditInput::Text || IsTypedNumberPrefix(WithInsertion(edit, insert));
}

// The height of a line of the edit's font.
int LineHeight(HWND edit) {
  HDC const dc = GetDC(edit);
  HGDIOBJ const old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(edit, WM_GETFONT, 0, 0)));
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(edit, dc);
  return metrics.tmHeight;
}

// The text area inside the one-pixel frame, its line in the middle of the edit's height.
void PlaceTextArea(HWND edit, RECT& rect) {
  InflateRect(&rect, -1, -1);
  // For example, a 24 px edit becomes 22 px inside the frame. With a 16 px line, the room is 6, so
  // top gains 3 and bottom loses 3. An odd room of 5 gives 2 above and 3 below.
  const int room = (rect.bottom - rect.top) - LineHeight(edit);
  if (room > 0) {
    rect.top += room / 2;
    rect.bottom -= room - room / 2;
  }
}

void PaintFrame(HWND edit, const TEditState& state) {
  // The window DC covers the frame too, so the client rectangle is mapped to screen coordinates
  // and then made relative to the window's corner.
  HDC const dc = GetWindowDC(edit);
  RECT rect;
  GetWindowRect(edit, &rect);
  RECT client;
  GetClientRect(edit, &client);
  MapWindowPoints(edit, HWND_DESKTOP, reinterpret_cast<POINT*>(&client), 2);
  OffsetRect(&client, -rect.left, -rect.top);
  OffsetRect(&rect, -rect.left, -rect.top);
  // The room above and below the text area is the edit's ground.
  ExcludeClipRect(dc, client.left, client.top, client.right, client.bottom);
  HBRUSH const ground = CreateSolidBrush(RGB(kEditBackground.red, kEditBackground.green,
                                             kEditBackground.blue));
  FillRect(dc, &rect, ground);
  DeleteObject(ground);
  const bool hot = state.mouse_over || GetFocus() == edit;
  const TColour& colour = hot ? state.hot_frame : state.frame;
  HBRUSH const brush = CreateSolidBrush(RGB(colour.red, colour.green, colour.blue));
  FrameRect(dc, &rect, brush);
  DeleteObject(brush);
  ReleaseDC(edit, dc);
}

void MoveToNextControl(HWND edit) {
  HWND const root = GetAncestor(edit, GA_ROOT);
  HWND const next = GetNextDlgTabItem(root, edit, FALSE);
  // next equals edit when the edit is the dialog's only tab stop.
  if (next != nullptr && next != edit) {
    SetFocus(next);
    // Selects all of the next control's text only if that control handles EM_SETSEL.
    if ((SendMessageW(next, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) != 0) {
      SendMessageW(next, EM_SETSEL, 0, -1);
    }
  }
}

void ShowFormatted(HWND edit, TEditState& state) {
  state.typed = WindowText(edit);
  const std::string typed = To1252(state.typed);
  // Text that does not parse is cleared and marked as having no value, so gaining the focus will
  // not bring it back.
  state.has_value = ParseTypedCapital(typed).has_value();
  SetWindowTextW(edit, state.has_value
                           ? WidenFrom1252(FormatCapital(typed, CapitalGroupSeparator())).c_str()
                           : L"");
}

LRESULT HandleEdit(HWND edit, UINT message, WPARAM wparam, LPARAM lparam, TEditState& state) {
  switch (message) {
    case WM_NCCALCSIZE:
      // When wparam is TRUE, rgrc[0] holds the proposed window rectangle, which becomes the client
      // area.
      PlaceTextArea(edit, wparam != FALSE ? reinterpret_cast<NCCALCSIZE_PARAMS*>(lparam)->rgrc[0]
                                          : *reinterpret_cast<RECT*>(lparam));
      return 0;
    case WM_NCPAINT:
      PaintFrame(edit, state);
      return 0;
    case WM_GETDLGCODE: {
      LRESULT code = DefSubclassProc(edit, message, wparam, lparam);
      // wparam carries the key. Asking for all keys on Enter keeps the dialog from taking it, so
      // WM_KEYDOWN arrives here.
      if (wparam == VK_RETURN) {
        code |= DLGC_WANTALLKEYS;
      }
      return code;
    }
    case WM_KEYDOWN:
      if (wparam == VK_RETURN) {
        MoveToNextControl(edit);
        return 0;
      }
      break;
    case WM_CHAR:
      if (wparam == L'\r' || wparam == L'\n') {
        return 0;  // Enter moved on at its key-down
      }
      // Control characters below 0x20, such as backspace and Ctrl shortcuts, pass unfiltered.
      if (wparam >= 0x20 && !Accepts(edit, state, std::wstring(1, static_cast<wchar_t>(wparam)))) {
        MessageBeep(MB_OK);
        return 0;
      }
      break;
    case WM_PASTE: {
      // What the clipboard holds goes in as typed, less what the edit would refuse.
      std::wstring pasted;
      if (IsClipboardFormatAvailable(CF_UNICODETEXT) && OpenClipboard(edit)) {
        if (HANDLE const data = GetClipboardData(CF_UNICODETEXT)) {
          if (const auto* const text = static_cast<const wchar_t*>(GlobalLock(data))) {
            pasted = text;
            GlobalUnlock(data);
          }
        }
        CloseClipboard();
      }
      std::wstring kept;
      for (const wchar_t c : pasted) {
        // Each character is tested together with those already kept. For example, pasting "1a2"
        // into an empty numeric edit keeps "12" and beeps.
        if (c >= 0x20 && Accepts(edit, state, kept + c)) {
          kept += c;
        }
      }
      if (kept.size() != pasted.size()) {
        MessageBeep(MB_OK);
      }
      // TRUE lets the paste be undone.
      SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(kept.c_str()));
      return 0;
    }
    case WM_SETFOCUS:
      // Puts back the number as it was typed, in place of the formatted text.
      if (state.input == TEditInput::Number && state.has_value) {
        SetWindowTextW(edit, state.typed.c_str());
      }
      RedrawWindow(edit, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
      break;
    case WM_KILLFOCUS:
      if (state.input == TEditInput::Number) {
        ShowFormatted(edit, state);
      }
      RedrawWindow(edit, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
      break;
    case WM_MOUSEMOVE:
      if (!state.mouse_over) {
        state.mouse_over = true;
        TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, edit, 0};
        TrackMouseEvent(&track);
        RedrawWindow(edit, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
      }
      break;
    case WM_MOUSELEAVE:
      state.mouse_over = false;
      RedrawWindow(edit, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
      break;
    default:
      break;
  }
  return DefSubclassProc(edit, message, wparam, lparam);
}

LRESULT CALLBACK EditProcedure(HWND edit, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                               DWORD_PTR data) {
  auto* const state = reinterpret_cast<TEditState*>(data);
  // WM_NCDESTROY is the last message. The subclass is removed, and the state is freed when `owned`
  // leaves scope after the default handling.
  if (message == WM_NCDESTROY) {
    RemoveWindowSubclass(edit, &EditProcedure, kSubclassId);
    const std::unique_ptr<TEditState> owned(state);
    return DefSubclassProc(edit, message, wparam, lparam);
  }
  // Exceptions are caught here rather than passed back through the window procedure into the
  // system's code.
  try {
    return HandleEdit(edit, message, wparam, lparam, *state);
  } catch (const std::exception& error) {
    ShowException(error);
    return 0;
  }
}

}  // namespace

// For example, "", "-" and "-12," are accepted, while "1.2.3" and "1-" are refused.
bool IsTypedNumberPrefix(const std::wstring& text) {
  std::size_t i = 0;
  if (i < text.size() && text[i] == L'-') {
    ++i;
  }
  while (i < text.size() && text[i] >= L'0' && text[i] <= L'9') {
    ++i;
  }
  if (i < text.size() && (text[i] == L'.' || text[i] == L',')) {
    ++i;
    while (i < text.size() && text[i] >= L'0' && text[i] <= L'9') {
      ++i;
    }
  }
  return i == text.size();
}

HWND CreateFramedEdit(HWND parent, const TRect& rect, HFONT font, int max_length,
                      const TColour& frame, const TColour& hot_frame, TEditInput input) {
  // rect is in 96-DPI pixels.
  const TRect place = Scaled(rect);
  HWND const edit = CreateWindowExW(0, L"EDIT", L"",
                                    WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL,
                                    place.left, place.top, place.width, place.height, parent, nullptr,
                                    GetModuleHandleW(nullptr), nullptr);
  if (edit == nullptr) {
    throw std::runtime_error("an edit could not be made");
  }
  SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  // A little room between the frame and the text, as a framed edit has.
  SendMessageW(edit, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(Scaled(2), Scaled(2)));
  if (max_length > 0) {
    SendMessageW(edit, EM_LIMITTEXT, static_cast<WPARAM>(max_length), 0);
  }
  auto state = std::make_unique<TEditState>();
  state->frame = frame;
  state->hot_frame = hot_frame;
  state->input = input;
  // The state's ownership passes to the subclass through release(); EditProcedure frees it at
  // WM_NCDESTROY.
  SetWindowSubclass(edit, &EditProcedure, kSubclassId, reinterpret_cast<DWORD_PTR>(state.release()));
  // The text area follows the font just set.
  SetWindowPos(edit, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  return edit;
}

}  // namespace app
