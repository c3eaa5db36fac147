/*
 * Wraps one tooltip window. The constructor makes and styles it, and Add registers each control as
 * a tool keyed by its window handle. RemoveWithin drops the tools of a window that is going,
 * HintOf reads a tool's text back, and Pop forces a balloon to show. Each tool is named by the
 * pair of the control's parent and the control's handle, as ToolOf builds it.
 */
#include "app/win32/balloon_hints.h"

#include <commctrl.h>

#include <stdexcept>
#include <vector>

#include "app/win32/skin.h"
#include "app/win32/win32_text.h"
#include "app/wizard/palette.h"

namespace app {
namespace {

constexpr int kBalloonFontSize = 11;
constexpr int kMaxTipWidth = 400;

// TTF_IDISHWND makes uId the control's handle, and TTF_SUBCLASS lets the tooltip watch the
// control's mouse messages itself. Add and HintOf must name a tool by the same parent and handle.
TOOLINFOW ToolOf(HWND control) {
  TOOLINFOW tool{};
  tool.cbSize = sizeof(tool);
  tool.hwnd = GetParent(control);
  tool.uId = reinterpret_cast<UINT_PTR>(control);
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  return tool;
}

}  // namespace

TBalloonHints::TBalloonHints(HWND owner) : owner_(owner) {
  tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                             WS_POPUP | TTS_BALLOON | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner_, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
  if (tooltip_ == nullptr) {
    throw std::runtime_error("the balloon hints could not be made");
  }
  SendMessageW(tooltip_, WM_SETFONT, reinterpret_cast<WPARAM>(TahomaFont(kBalloonFontSize)), FALSE);
  SendMessageW(tooltip_, TTM_SETTIPBKCOLOR, ColourRef(kBalloonBackground), 0);
  SendMessageW(tooltip_, TTM_SETTIPTEXTCOLOR, ColourRef(kBalloonText), 0);
  // Setting a maximum width lets long hints wrap onto several lines, 400 pixels wide at most.
  SendMessageW(tooltip_, TTM_SETMAXTIPWIDTH, 0, kMaxTipWidth);
}

TBalloonHints::~TBalloonHints() {
  DestroyWindow(tooltip_);
}

void TBalloonHints::Add(HWND control, const std::string& hint) {
  if (hint.empty()) {
    return;
  }
  std::wstring text = Widen(hint);
  TOOLINFOW tool = ToolOf(control);
  tool.lpszText = text.data();  // the tooltip keeps its own copy
  SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

void TBalloonHints::RemoveWithin(HWND window) {
  std::vector<TOOLINFOW> going;
  // Tools are collected first and deleted afterwards, because deleting while enumerating would
  // shift the indices. Tools whose control is already destroyed are dropped as well.
  const auto count = static_cast<int>(SendMessageW(tooltip_, TTM_GETTOOLCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    TOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    if (SendMessageW(tooltip_, TTM_ENUMTOOLSW, static_cast<WPARAM>(i),
                     reinterpret_cast<LPARAM>(&tool)) == 0) {
      continue;
    }
    const auto control = reinterpret_cast<HWND>(tool.uId);
    if (control == window || IsChild(window, control) || !IsWindow(control)) {
      going.push_back(tool);
    }
  }
  for (TOOLINFOW& tool : going) {
    SendMessageW(tooltip_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  }
}

std::wstring TBalloonHints::HintOf(HWND control) const {
  wchar_t text[512] = {};
  TOOLINFOW tool = ToolOf(control);
  tool.lpszText = text;
  // The buffer holds 512 characters, so a longer hint comes back cut short.
  SendMessageW(tooltip_, TTM_GETTEXTW, 512, reinterpret_cast<LPARAM>(&tool));
  return text;
}

void TBalloonHints::Pop(HWND control) {
  RECT rect;
  GetWindowRect(control, &rect);
  // The cursor is put 20 pixels in from the control's left edge at mid height. The mouse-move
  // message then gives the same spot relative to the control.
  SetCursorPos(rect.left + 20, (rect.top + rect.bottom) / 2);
  // The tooltip picks the tool under the mouse: the control just moved over.
  const POINT over{20, (rect.bottom - rect.top) / 2};
  SendMessageW(control, WM_MOUSEMOVE, 0, MAKELPARAM(over.x, over.y));
  SendMessageW(tooltip_, TTM_POPUP, 0, 0);
}

}  // namespace app
