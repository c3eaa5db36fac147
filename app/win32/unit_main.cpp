/*
 * Builds the wizard's main window and carries its part of the wizard. The constructor makes the
 * hidden frame, pictures, page area and three owner-drawn buttons, then runs the splash sequence;
 * Show places the window once and starts the wizard. The wizard then calls back through the
 * IWizardWindow methods, while OnMessage turns clicks, Enter and Alt mnemonics into Next, Previous
 * and Quit. A button's hover state is a window property that a subclass procedure sets and
 * DrawButton reads. A replaced page's window is queued in left_pages_ and destroyed by a posted
 * private message only after the message that replaced it has returned.
 */
#include "app/win32/unit_main.h"

#include <commctrl.h>

#include <cctype>

#include "app/win32/balloon_hints.h"
#include "app/win32/dpi.h"
#include "app/win32/finish.h"
#include "app/win32/gdiplus_session.h"
#include "app/win32/params.h"
#include "app/win32/skin.h"
#include "app/win32/splash.h"
#include "app/win32/text_pages.h"
#include "app/win32/url_opening.h"
#include "app/win32/views.h"
#include "app/win32/win32_text.h"
#include "app/wizard/centring.h"
#include "app/wizard/main_window.h"
#include "app/wizard/splash_script.h"

namespace app {
namespace {

// The form name under which the pictures, page area and buttons are created and registered.
constexpr char kMainForm[] = "Form_Main";
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kExStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
// Posted by ShowPage; its handler destroys the queued pages once the message that queued them is
// over.
constexpr UINT kDestroyLeftPages = WM_APP + 3;
// The buttons' control identifiers: clear of IDOK and IDCANCEL, which Enter and Escape send.
constexpr int kPreviousId = 101;
constexpr int kNextId = 102;
constexpr int kQuitId = 103;
constexpr wchar_t kHotProperty[] = L"QuorvexHot";
// Identifies this subclass on each button; ButtonProcedure removes it with the same procedure and
// identifier pair.
constexpr UINT_PTR kButtonSubclass = 0x51564254;

// Tracks the mouse over a skinned button, so that it draws in its hot colours.
LRESULT CALLBACK ButtonProcedure(HWND button, UINT message, WPARAM wparam, LPARAM lparam,
                                 UINT_PTR, DWORD_PTR) {
  switch (message) {
    case WM_MOUSEMOVE:
      // Only the first move after the pointer enters sets the property and asks for WM_MOUSELEAVE,
      // so the button repaints once per entry rather than on every move.
      if (GetPropW(button, kHotProperty) == nullptr) {
        SetPropW(button, kHotProperty, reinterpret_cast<HANDLE>(1));
        // TME_LEAVE asks for a single WM_MOUSELEAVE, after which tracking stops; the next entry
        // arms it again through the property test above.
        TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, button, 0};
        TrackMouseEvent(&track);
        InvalidateRect(button, nullptr, FALSE);
      }
      break;
    case WM_MOUSELEAVE:
      RemovePropW(button, kHotProperty);
      InvalidateRect(button, nullptr, FALSE);
      break;
    // The last message the button gets: the property and the subclass go with it, so neither
    // outlives the window.
    case WM_NCDESTROY:
      RemovePropW(button, kHotProperty);
      RemoveWindowSubclass(button, &ButtonProcedure, kButtonSubclass);
      break;
    default:
      break;
  }
  return DefSubclassProc(button, message, wparam, lparam);
}

// The outer size whose client area is the DPI-scaled client size, with the caption and borders
// added for the same styles CreateTopLevel is given.
SIZE FrameSize() {
  RECT frame{0, 0, Scaled(kMainClientWidth), Scaled(kMainClientHeight)};
  AdjustWindowRectEx(&frame, kStyle, FALSE, kExStyle);
  return {frame.right - frame.left, frame.bottom - frame.top};
}

// True for a visible, enabled descendant of root; root itself never counts, so a window holding
// its own focus gets it moved onto a control.
bool UsableFocus(HWND focus, HWND root) {
  return focus != nullptr && (focus == root || IsChild(root, focus)) && IsWindowVisible(focus) &&
         IsWindowEnabled(focus) && focus != root;
}

}  // namespace

// Order matters: the URL opener and hints need the handle, MakeButton adds each button to hints_,
// and the wizard is made only once every control exists; the splash runs with the window still
// hidden, as kStyle has no WS_VISIBLE.
TForm_Main::TForm_Main(ISleeper& sleeper) : TView(kMainWindowColour) {
  const SIZE frame = FrameSize();
  const std::wstring caption = Widen(kMainWindowCaption);
  CreateTopLevel(caption.c_str(), kStyle, kExStyle, nullptr, CW_USEDEFAULT, CW_USEDEFAULT,
                 frame.cx, frame.cy);
  // The shell's opener uses this window as the owner of its ShellExecuteA calls.
  ShellUrlOpener().SetWindow(Handle());
  hints_ = std::make_unique<TBalloonHints>(Handle());

  Image1 = CreatePicture(*this, Handle(), kMainForm, FindControl(MainWindowControls(), "Image1"),
                         "side_banner");
  Img1 = CreatePicture(*this, Handle(), kMainForm, FindControl(MainWindowControls(), "Img1"),
                       "glyph_next");
  Img2 = CreatePicture(*this, Handle(), kMainForm, FindControl(MainWindowControls(), "Img2"),
                       "glyph_install");
  Panel_Work_Area =
      CreateNamed(std::make_unique<TPlainView>(), Handle(), kMainForm,
                  FindControl(MainWindowControls(), "Panel_Work_Area"), WS_CLIPCHILDREN,
                  WS_EX_CONTROLPARENT);
  // Made in tab order: next, previous, quit.
  Btn_Next = MakeButton("Btn_Next", kNextId);
  Btn_Previous = MakeButton("Btn_Previous", kPreviousId);
  Btn_Quit = MakeButton("Btn_Quit", kQuitId);
  // Next starts with the next glyph; SetButtons swaps it for the install glyph when the wizard
  // asks.
  next_glyph_ = Picture("glyph_next");

  // The cast names the private IWizardWindow base, which only members can reach; the wizard calls
  // the window only through it.
  wizard_ = std::make_unique<TWizard>(static_cast<IWizardWindow&>(*this));
  splash_ = std::make_unique<TSplash>(Handle());
  TSplashSequence(*splash_, sleeper).Run();  // FormCreate
}

TForm_Main::~TForm_Main() {
  // The pages go with the window, before the wizard whose procedure they refer to. A window
  // its owner destroys ends no message loop.
  if (Handle() != nullptr) {
    // Cleared so that WM_DESTROY posts no quit message. Destroying here takes the child pages down
    // while wizard_ still exists, as members outlive this body; TView's destructor then finds the
    // handle cleared by WM_NCDESTROY.
    ending_loop_ = false;
    DestroyWindow(Handle());
  }
}

// Creates an owner-drawn child button from its definition: scaled place, caption, font, visibility
// and enabled state. The id travels in the menu slot, which is how OnMessage's WM_COMMAND tells
// the three buttons apart.
HWND TForm_Main::MakeButton(const char* name, int id) {
  const TControlDef& control = FindControl(MainWindowControls(), name);
  const std::wstring text = Widen(control.text);
  const TRect place = Scaled(control.rect);
  HWND const button = CreateWindowExW(
      0, L"BUTTON", text.c_str(),
      WS_CHILD | WS_TABSTOP | BS_OWNERDRAW | (control.visible ? WS_VISIBLE : 0u) |
          (control.enabled ? 0u : WS_DISABLED),
      place.left, place.top, place.width, place.height, Handle(),
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
  SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(Font(control.font)), FALSE);
  SetWindowSubclass(button, &ButtonProcedure, kButtonSubclass, 0);
  ControlNames().Add(button, kMainForm, control.name, control.kind);
  hints_->Add(button, control.hint);
  return button;
}

void TForm_Main::Show() {
  if (shown_) {
    return;
  }
  // Set before the work, so a call made during it returns at once.
  shown_ = true;
  // FormShow: fixed offsets from the middle of the screen, whatever the window's real size;
  // on a screen of more than 96 DPI the offsets grow with the window.
  const int screen_width = GetSystemMetrics(SM_CXSCREEN);
  const int screen_height = GetSystemMetrics(SM_CYSCREEN);
  const TWindowOrigin origin = CentredOrigin(screen_width, screen_height);
  // Example: with a 1920-pixel screen and origin.left 660, left_offset is 960 - 660 = 300; if
  // Scaled(300) is 450, x becomes 660 + 300 - 450 = 510, which is 450 left of the middle.
  const int left_offset = HalfRoundedToEven(screen_width) - origin.left;
  const int top_offset = HalfRoundedToEven(screen_height) - origin.top;
  SetWindowPos(Handle(), nullptr, origin.left + left_offset - Scaled(left_offset),
               origin.top + top_offset - Scaled(top_offset), 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  // The wizard starts before ShowWindow and UpdateWindow, so what it sets up is in the first frame
  // painted.
  wizard_->Start();
  ShowWindow(Handle(), SW_SHOW);
  UpdateWindow(Handle());
  splash_->MainWindowShown();
  SetForegroundWindow(Handle());
  SettleFocus();
}

void TForm_Main::SettleFocus() {
  if (!UsableFocus(GetFocus(), Handle())) {
    // With no starting control, GetNextDlgTabItem gives the first visible, enabled tab stop; with
    // none, the focus is left alone.
    if (HWND const first = GetNextDlgTabItem(Handle(), nullptr, FALSE)) {
      SetFocus(first);
    }
  }
}

void TForm_Main::Btn_QuitClick() {
  // Every close asks: WM_CLOSE goes through the quit confirmation.
  PostMessageW(Handle(), WM_CLOSE, 0, 0);
}

void TForm_Main::Btn_NextClick() {
  wizard_->Next();
}

void TForm_Main::Btn_PreviousClick() {
  wizard_->Previous();
}

bool TForm_Main::HandleMnemonic(const MSG& message) {
  if (message.message != WM_SYSCHAR ||
      (message.hwnd != Handle() && !IsChild(Handle(), message.hwnd)) ||
      !IsWindowEnabled(Handle())) {
    return false;
  }
  // The key is compared case-insensitively with the character after the first '&' of each caption.
  const auto key = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(message.wParam)));
  for (HWND const button : {Btn_Next, Btn_Previous, Btn_Quit}) {
    wchar_t text[64] = {};
    GetWindowTextW(button, text, 64);
    const wchar_t* const amp = wcschr(text, L'&');
    if (amp != nullptr && std::towlower(static_cast<wint_t>(amp[1])) == key) {
      if (IsWindowVisible(button) && IsWindowEnabled(button)) {
        // Sent as a real click would be, so OnMessage's BN_CLICKED path does the work.
        SendMessageW(Handle(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
                     reinterpret_cast<LPARAM>(button));
      }
      // A match is consumed even when the button is hidden or disabled; no click follows.
      return true;
    }
  }
  return false;
}

void TForm_Main::DrawButton(const DRAWITEMSTRUCT& item) {
  wchar_t text[64] = {};
  // The caption is read back from the window, so what SetButtons wrote is what is drawn; only Next
  // carries a glyph.
  GetWindowTextW(item.hwndItem, text, 64);
  TSkinButtonLook look;
  look.caption = text;
  look.glyph = item.hwndItem == Btn_Next ? next_glyph_ : nullptr;
  look.enabled = (item.itemState & ODS_DISABLED) == 0;
  look.pressed = (item.itemState & ODS_SELECTED) != 0;
  look.hot = GetPropW(item.hwndItem, kHotProperty) != nullptr;
  look.focused = (item.itemState & ODS_FOCUS) != 0;
  look.show_prefix = true;
  // The font is the one MakeButton set with WM_SETFONT.
  PaintSkinButton(item.hDC, item.rcItem, reinterpret_cast<HFONT>(SendMessageW(item.hwndItem, WM_GETFONT, 0, 0)), look);
}

LRESULT TForm_Main::OnMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_COMMAND: {
      const int id = LOWORD(wparam);
      const WORD code = HIWORD(wparam);
      // A nonzero lparam means the command came from a control's notification rather than a menu,
      // accelerator or the dialog keys.
      if (lparam != 0 && (code == BN_CLICKED || code == BN_DOUBLECLICKED)) {
        // A double click on an owner-drawn button is its second click.
        if (id == kNextId) {
          Btn_NextClick();
        } else if (id == kPreviousId) {
          Btn_PreviousClick();
        } else if (id == kQuitId) {
          Btn_QuitClick();
        }
        return 0;
      }
      // IDOK with no control handle is what Enter produces when no control takes it.
      if (id == IDOK && lparam == 0) {
        // Enter where no control takes it: the focused button, if one has the focus.
        HWND const focus = GetFocus();
        if ((focus == Btn_Next || focus == Btn_Previous || focus == Btn_Quit) &&
            IsWindowEnabled(focus) && IsWindowVisible(focus)) {
          SendMessageW(Handle(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(focus), BN_CLICKED),
                       reinterpret_cast<LPARAM>(focus));
        }
        return 0;
      }
      if (id == IDCANCEL) {
        return 0;  // Escape closes nothing
      }
      return 0;
    }
    case WM_DRAWITEM: {
      const auto* const item = reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
      // Other owner-drawn kinds fall through to TView::OnMessage.
      if (item->CtlType == ODT_BUTTON) {
        DrawButton(*item);
        return TRUE;
      }
      break;
    }
    case WM_ACTIVATE:
      // As a dialog does: the focus goes back where it was when the window was left (a
      // message box, the folder list).
      if (LOWORD(wparam) == WA_INACTIVE) {
        HWND const focus = GetFocus();
        if (focus != nullptr && IsChild(Handle(), focus)) {
          // A handle kept here is checked again by UsableFocus on the next activation, so one
          // since hidden, disabled or destroyed is passed over.
          focus_before_deactivation_ = focus;
        }
      } else if (focus_before_deactivation_ != nullptr &&
                 UsableFocus(focus_before_deactivation_, Handle())) {
        SetFocus(focus_before_deactivation_);
      } else {
        SettleFocus();
      }
      // Returning 0 without DefWindowProcW keeps the default handler from putting the focus on the
      // window itself.
      return 0;
    case WM_CLOSE:
      // Both Btn_QuitClick and the caption's close box arrive here; when the wizard refuses,
      // nothing changes.
      if (wizard_->CloseAllowed()) {
        DestroyWindow(Handle());
      }
      return 0;
    case WM_DESTROY:
      // True for every close except the one the destructor makes.
      if (ending_loop_) {
        PostQuitMessage(0);
      }
      return 0;
    case kDestroyLeftPages:
      DestroyLeftPages();
      return 0;
    default:
      break;
  }
  return TView::OnMessage(message, wparam, lparam);
}

void TForm_Main::DestroyLeftPages() {
  std::vector<HWND> going;
  // The list is emptied before any window goes, so a page queued during the loop waits for its own
  // posted message.
  going.swap(left_pages_);
  for (HWND const page : going) {
    // A queued page may already be gone, for instance with the main window.
    if (IsWindow(page)) {
      hints_->RemoveWithin(page);
      DestroyWindow(page);
    }
  }
}

void TForm_Main::ShowPage(TWizardState page) {
  if (current_ != nullptr) {
    current_->Close();
    // Only the window is kept: the window owns the page, so the pointers are dropped at once while
    // the window lives until the posted message is handled.
    left_pages_.push_back(current_->Handle());
    PostMessageW(Handle(), kDestroyLeftPages, 0, 0);
    current_ = nullptr;
    params_ = nullptr;
  }
  const TPageContext context{*hints_, *wizard_};
  HWND const host = Panel_Work_Area->Handle();
  switch (page) {
    case TWizardState::Welcome:
      current_ = TPage::Make<TForm_Welcome>(host, context);
      break;
    case TWizardState::Contrat:
      current_ = TPage::Make<TForm_Contrat>(host, context);
      break;
    case TWizardState::Params:
      params_ = TPage::Make<TForm_Params>(host, context);
      current_ = params_;
      break;
    case TWizardState::Finish:
      current_ = TPage::Make<TForm_Finish>(host, context);
      break;
    // Installing makes no new page.
    case TWizardState::Installing:
      return;
  }
  current_->Show();
  // Before the first showing, Show settles the focus itself.
  if (shown_) {
    SettleFocus();
  }
}

void TForm_Main::SetButtons(const TButtonsState& buttons) {
  // Taken before the changes, since hiding or disabling the focused button is what this must
  // detect.
  HWND const focus = GetFocus();
  // SW_SHOWNA shows a button without activating it.
  ShowWindow(Btn_Previous, buttons.previous_visible ? SW_SHOWNA : SW_HIDE);
  EnableWindow(Btn_Previous, buttons.previous_enabled ? TRUE : FALSE);
  SetWindowTextW(Btn_Next, Widen(buttons.next_caption).c_str());
  next_glyph_ = Picture(buttons.next_glyph == TNextGlyph::Next ? "glyph_next" : "glyph_install");
  ShowWindow(Btn_Next, buttons.next_visible ? SW_SHOWNA : SW_HIDE);
  EnableWindow(Btn_Next, buttons.next_enabled ? TRUE : FALSE);
  SetWindowTextW(Btn_Quit, Widen(buttons.quit_caption).c_str());
  // Repaints captions and glyph, since DrawButton reads them only when it draws.
  for (HWND const button : {Btn_Previous, Btn_Next, Btn_Quit}) {
    InvalidateRect(button, nullptr, FALSE);
  }
  // A button that loses the focus by going disabled or hidden hands it on.
  if ((focus == Btn_Previous || focus == Btn_Next || focus == Btn_Quit) && shown_ &&
      !UsableFocus(focus, Handle())) {
    // Clearing first makes SettleFocus always choose the first tab stop.
    SetFocus(nullptr);
    SettleFocus();
  }
}

TInstallValues TForm_Main::ParamValues() const {
  return params_ != nullptr ? params_->InstallValues() : TInstallValues{};
}

void TForm_Main::ShowInstallProgress(int percent) {
  if (params_ != nullptr) {
    params_->ShowProgress(percent);
  }
  Redraw();
}

void TForm_Main::Redraw() {
  // The procedure holds the thread until it ends: what waits to be drawn is drawn here, and
  // the system sees the window answer; the operator's input stays queued.
  RedrawWindow(Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  MSG pending;
  PeekMessageW(&pending, nullptr, 0, 0, PM_NOREMOVE);
}

}  // namespace app
