/*
 * Builds the finish page's controls from the form's control definitions and, each time the page is
 * shown, hands the installed record's tables and path to OpenPublisherPages. CreateControls places
 * the two pictures and two labels, then a group box that holds a third picture and, for each
 * contact line, a caption label and a value label. Each of those labels is created one pixel
 * square and then resized to its own text extent. A value label whose line has an address opens
 * that address on a click, and only value labels are registered under a name.
 */
#include "app/win32/finish.h"

#include <span>

#include "app/core/install_record.h"
#include "app/win32/dpi.h"
#include "app/win32/skin.h"
#include "app/win32/url_opening.h"
#include "app/win32/views.h"
#include "app/wizard/finish_page.h"
#include "app/wizard/wizard.h"

namespace app {
namespace {

constexpr char kFinishForm[] = "Form_Finish";
// FittingFont never goes below this size, even when the text still does not fit at it.
constexpr int kSmallestFittingFont = 8;

// `font`, made smaller as far as needed (down to 8 px) for `text`'s lines to fit `box` whole:
// a stand-in font wider than the form's own would cut them.
TFontDef FittingFont(TFontDef font, const std::wstring& text, const TRect& box) {
  // The screen's DC is used only to measure text, and it is released before returning.
  HDC const screen = GetDC(nullptr);
  // The size drops one pixel per try. For example, a 14 px font whose text first fits at 12 px is
  // measured at 14, 13 and 12, and the loop stops at 12. If the text still fails to fit at 9 px,
  // the loop ends and 8 px is returned without being measured.
  for (; font.pixel_size > kSmallestFittingFont; --font.pixel_size) {
    HGDIOBJ const old = SelectObject(screen, Font(font));
    // DT_CALCRECT keeps this width and computes the height. Without DT_WORDBREAK, lines break only
    // at the text's own newlines, so a long line pushes `right` past the box.
    RECT needed{0, 0, Scaled(box.width), 0};
    DrawTextW(screen, text.c_str(), -1, &needed, DT_CALCRECT | DT_NOPREFIX);
    SelectObject(screen, old);
    // The box is given in the form's 96-DPI pixels, so it is scaled before being compared with the
    // measured screen pixels.
    if (needed.right <= Scaled(box.width) && needed.bottom <= Scaled(box.height)) {
      break;
    }
  }
  ReleaseDC(nullptr, screen);
  return font;
}

}  // namespace

TForm_Finish::TForm_Finish(const TPageContext& context)
    : TPage(kFinishForm, kFinishPageCaption, context),
      tables_(std::make_unique<TInstallTables>()) {}

TForm_Finish::~TForm_Finish() = default;

void TForm_Finish::CreateControls() {
  const std::span<const TControlDef> controls = FinishPageControls();
  CreatePicture(*this, Handle(), kFinishForm, FindControl(controls, "Image1"), "finish_banner");
  CreatePicture(*this, Handle(), kFinishForm, FindControl(controls, "Image2"), "finish_logo");

  const TControlDef& label1 = FindControl(controls, "Label1");
  TLabelLook congratulation;
  // Only the congratulation is fitted. Because word_wrap is off, a shrunken font is the only way
  // its lines stay whole.
  congratulation.font = Font(FittingFont(label1.font, Widen(label1.text), label1.rect));
  congratulation.colour = kLabelText;
  congratulation.align = DT_CENTER;
  congratulation.word_wrap = false;
  CreateNamed(std::make_unique<TLabelView>(std::move(congratulation)), Handle(), kFinishForm,
              label1);
  const TControlDef& label2 = FindControl(controls, "Label2");
  TLabelLook ready;
  ready.font = Font(label2.font);
  ready.colour = kFinishLabelText;
  ready.align = DT_CENTER;
  CreateNamed(std::make_unique<TLabelView>(std::move(ready)), Handle(), kFinishForm, label2);

  // WS_EX_CONTROLPARENT lets Tab reach the group's children, and WS_CLIPCHILDREN keeps the group's
  // painting off them.
  TView* const group = CreateNamed(std::make_unique<TGroupView>(), Handle(), kFinishForm,
                                   FindControl(controls, "GroupBox1"), WS_CLIPCHILDREN,
                                   WS_EX_CONTROLPARENT);
  // Image3 comes from the group's own control list and is created inside the group's window.
  CreatePicture(*group, group->Handle(), kFinishForm,
                FindControl(FinishGroupControls(), "Image3"), "finish_contact");

  for (const TContactLine& line : ContactLines()) {
    TLabelLook caption_look;
    caption_look.font = Font(kContactCaptionFont);
    caption_look.colour = kLabelText;
    caption_look.word_wrap = false;
    const std::wstring caption_text = Widen(line.caption);
    TLabelView* const caption =
        TView::CreateChild(std::make_unique<TLabelView>(std::move(caption_look)), group->Handle(),
                           {kContactCaptionLeft, line.top, 1, 1}, WS_VISIBLE, 0,
                           caption_text.c_str());
    const SIZE caption_size = caption->TextExtent(0);
    SetWindowPos(caption->Handle(), nullptr, 0, 0, caption_size.cx, caption_size.cy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

    TLabelLook value_look;
    value_look.font = Font(kContactValueFont);
    value_look.colour = kLabelText;
    value_look.word_wrap = false;
    // Only lines with an address become clickable. The lambda holds its own copy of the address,
    // so the click works after the loop ends.
    if (!line.address.empty()) {
      value_look.on_click = [address = line.address] { UrlOpener().OpenUrl(address); };
    }
    const std::wstring value_text = Widen(line.value);
    TLabelView* const value =
        TView::CreateChild(std::make_unique<TLabelView>(std::move(value_look)), group->Handle(),
                           {kContactValueLeft, line.top, 1, 1}, WS_VISIBLE, 0, value_text.c_str());
    const SIZE value_size = value->TextExtent(0);
    SetWindowPos(value->Handle(), nullptr, 0, 0, value_size.cx, value_size.cy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ControlNames().Add(value->Handle(), kFinishForm, line.value_name, TControlKind::Label);
  }
}

void TForm_Finish::FormShow() {
  // The path the installation wrote everywhere: the picker's text in its one normal form.
  const std::string path = context_.wizard.Installation().Path();
  // The same tables_ object is reused each time the page is shown.
  OpenPublisherPages(*tables_, path, UrlOpener());
}

}  // namespace app
