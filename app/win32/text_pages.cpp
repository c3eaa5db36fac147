/*
 * Builds the welcome and agreement pages on Win32 from their control tables. The welcome page
 * makes three smooth labels, each in its definition's font; the first two are black and the third
 * is in the accent colour. The agreement page makes a read-only multi-line EDIT holding the
 * agreement text and registers it by name. The page colours it through WM_CTLCOLORSTATIC with a
 * brush that it holds from construction to destruction.
 */
#include "app/win32/text_pages.h"

#include "app/win32/dpi.h"
#include "app/win32/skin.h"
#include "app/win32/views.h"
#include "app/wizard/text_pages.h"

namespace app {
namespace {

constexpr char kWelcomeForm[] = "Form_Welcome";
constexpr char kContratForm[] = "Form_Contrat";

}  // namespace

TForm_Welcome::TForm_Welcome(const TPageContext& context)
    : TPage(kWelcomeForm, kWelcomePageCaption, context) {}

void TForm_Welcome::CreateControls() {
  const TColour black{0, 0, 0};
  const std::pair<const char*, TColour> labels[] = {
      {"SmoothLabel1", black}, {"SmoothLabel2", black}, {"SmoothLabel3", kWelcomeAccent}};
  for (const auto& [name, colour] : labels) {
    const TControlDef& control = FindControl(WelcomePageControls(), name);
    TLabelLook look;
    look.font = Font(control.font);
    look.colour = colour;
    look.smooth = true;
    CreateNamed(std::make_unique<TLabelView>(std::move(look)), Handle(), kWelcomeForm, control);
  }
}

TForm_Contrat::TForm_Contrat(const TPageContext& context)
    : TPage(kContratForm, kContratPageCaption, context),
      memo_brush_(CreateSolidBrush(ColourRef(kMemoBackground))) {}

TForm_Contrat::~TForm_Contrat() {
  DeleteObject(memo_brush_);
}

void TForm_Contrat::CreateControls() {
  const TControlDef& control = FindControl(ContratPageControls(), "Memo");
  // The text goes through WithCrLf because a multi-line EDIT control breaks lines only at CR LF
  // pairs.
  const std::wstring text = WithCrLf(Widen(ContratText()));
  // The memo is made with plain CreateWindowExW, so its design rectangle is scaled to screen
  // pixels here.
  const TRect place = Scaled(control.rect);
  Memo = CreateWindowExW(0, L"EDIT", text.c_str(),
                         WS_CHILD | WS_VISIBLE | WS_BORDER | ES_MULTILINE |
                             ES_READONLY | ES_AUTOVSCROLL,
                         place.left, place.top, place.width, place.height, Handle(), nullptr,
                         GetModuleHandleW(nullptr), nullptr);
  // FALSE skips a redraw of the control just made. The font stays alive until the program ends, so
  // it is never deleted here.
  SendMessageW(Memo, WM_SETFONT, reinterpret_cast<WPARAM>(Font(control.font)), FALSE);
  // Registered so the memo can be found by its form and name, like the page's other controls.
  ControlNames().Add(Memo, kContratForm, control.name, control.kind);
}

LRESULT TForm_Contrat::OnMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  // Only the memo is coloured here; every other control's colour request goes on to TPage.
  if (message == WM_CTLCOLORSTATIC && reinterpret_cast<HWND>(lparam) == Memo) {
    // A read-only edit asks for the colours of a static control: the skin's dark memo.
    HDC const dc = reinterpret_cast<HDC>(wparam);
    SetTextColor(dc, ColourRef(kMemoText));
    SetBkColor(dc, ColourRef(kMemoBackground));
    // The returned brush paints the memo's background at every repaint, so it must live as long as
    // the memo; the destructor deletes it.
    return reinterpret_cast<LRESULT>(memo_brush_);
  }
  return TPage::OnMessage(message, wparam, lparam);
}

}  // namespace app
