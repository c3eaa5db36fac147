/*
 * Builds the parameters page inside one group box: instruction and warning labels, separators, a
 * framed edit for every edit definition in list order, the folder picker, the progress bar and a
 * plain install button, each registered under the form's name. Captions beside controls are
 * measured once made and moved left when they would run into their control. The edits are kept by
 * field key; InstallValues reads them back through kParamFields, and OnMessage turns change
 * notifications and the install click into calls on the wizard.
 */
#include "app/win32/params.h"

#include <algorithm>
#include <span>

#include "app/core/param_fields.h"
#include "app/win32/balloon_hints.h"
#include "app/win32/dpi.h"
#include "app/win32/folder_picker.h"
#include "app/win32/framed_edit.h"
#include "app/win32/skin.h"
#include "app/win32/views.h"
#include "app/win32/win32_text.h"
#include "app/wizard/params_page.h"
#include "app/wizard/wizard.h"

namespace app {
namespace {

constexpr char kParamsForm[] = "Form_Params";
// Pixels between a label's text and its star, and between a label (or its star) and its
// control, whatever font stands in for the forms' own.
constexpr int kTextToStar = 2;
constexpr int kLabelToEdit = 4;

// The keys whose change handlers apply the install-enable rule.
constexpr const char* kRuleFields[] = {"Societe", "Activite", "Adresse", "Tel", "Licence"};


// The width of `text` in `font`.
int TextWidth(HWND window, HFONT font, const std::wstring& text) {
  // Measured on the window's DC with `font` selected; the old object goes back before release, and
  // the width is in device pixels.
  HDC const dc = GetDC(window);
  HGDIOBJ const old = SelectObject(dc, font);
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  SelectObject(dc, old);
  ReleaseDC(window, dc);
  return size.cx;
}

}  // namespace

TForm_Params::TForm_Params(const TPageContext& context)
    : TPage(kParamsForm, kParamsPageCaption, context) {}

void TForm_Params::CreateControls() {
  const TControlDef group_def{"GroupBox2",   TControlKind::GroupBox, kParamsGroupRect,
                              kMsSansSerif11, kNoTabStop,           "",
                              "",            true,                   true};
  // WS_EX_CONTROLPARENT on the group lets Tab move into its children, and every later control is
  // made inside it.
  GroupBox2 = CreateNamed(std::make_unique<TGroupView>(), Handle(), kParamsForm, group_def,
                          WS_CLIPCHILDREN, WS_EX_CONTROLPARENT);
  HWND const group = GroupBox2->Handle();
  const std::span<const TControlDef> controls = ParamsPageControls();

  const TControlDef& label1 = FindControl(controls, "Label1");
  TLabelLook instructions;
  instructions.font = Font(label1.font);
  instructions.colour = kInstructionsText;
  CreateNamed(std::make_unique<TLabelView>(std::move(instructions)), group, kParamsForm, label1);

  const TControlDef& label7 = FindControl(controls, "Label7");
  TLabelLook warning;
  warning.font = Font(label7.font);
  warning.colour = kBlinkOn;
  warning.blink = true;
  warning.blink_colour = kBlinkOff;
  warning.word_wrap = false;
  Label7 = CreateNamed(std::make_unique<TLabelView>(std::move(warning)), group, kParamsForm, label7);

  TView::CreateChild(std::make_unique<TSeparatorView>(), group, {67, 144, 483, 2}, WS_VISIBLE);
  TView::CreateChild(std::make_unique<TSeparatorView>(), group, {67, 348, 483, 2}, WS_VISIBLE);

  // Made in tab order, so that Tab follows it.
  for (const TControlDef& control : controls) {
    // Only edit definitions are made in this loop; the other controls are taken from the list by
    // name.
    if (control.kind != TControlKind::Edit && control.kind != TControlKind::NumericEdit) {
      continue;
    }
    // Every edit's name must start with a five-character prefix such as "Edit_"; on a shorter name
    // substr throws std::out_of_range.
    const std::string key = std::string(control.name).substr(5);  // "Edit_Societe": "Societe"
    // The caption's label and star are made before the edit; control.rect.left is in form pixels,
    // as AddCaption expects.
    AddCaption(control.name, control.rect.left);
    const bool numeric = control.kind == TControlKind::NumericEdit;
    const TParamField* const field = FindParamField(key);
    HWND const edit = CreateFramedEdit(
        group, control.rect, Font(control.font), field != nullptr ? field->max_length : 0,
        numeric ? kNumericFrame : kEditFrame, numeric ? kNumericHotFrame : kEditHotFrame,
        numeric ? TEditInput::Number : TEditInput::Text);
    ControlNames().Add(edit, kParamsForm, control.name, control.kind);
    context_.hints.Add(edit, control.hint);
    // A second definition with the same key would replace the first handle here.
    edits_[key] = edit;
  }

  const TControlDef& path = FindControl(controls, "Combo_Path");
  AddCaption(path.name, path.rect.left);
  Combo_Path = CreateNamed(std::make_unique<TFolderPicker>(L"D:", path.rect.width), group,
                           kParamsForm, path, WS_TABSTOP);
  // FALSE: the font is set without redrawing the picker now.
  SendMessageW(Combo_Path->Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(Font(path.font)), FALSE);

  // The star of the instructions sits between the parentheses of "(  )", measured so that it
  // stays there whatever font stands in.
  HFONT const instructions_font = Font(kParamsInstructionsFont);
  // Example, where Scaled leaves values as they are: label left 20, the text before the star 100
  // px wide, two spaces 8 px; the middle is 20 + 100 + 4 = 124, and a 6-pixel star starts at 121.
  const int gap_middle = Scaled(label1.rect.left) +
                         TextWidth(group, instructions_font, Widen(kInstructionsBeforeStar)) +
                         TextWidth(group, instructions_font, L"  ") / 2;
  // AddLabel places in form pixels, so the device-pixel result is unscaled back.
  AddLabel(L"*", Unscaled(gap_middle - TextWidth(group, Font(kParamsStarFont), L"*") / 2),
           kInstructionsStarTop, true);

  const TControlDef& bar = FindControl(controls, "PBar");
  PBar = CreateNamed(std::make_unique<TProgressView>(TProgressLook{
                         kProgressFrame, kProgressBackground, kProgressText, kProgressChunkLeft,
                         kProgressChunkRight, kProgressCornerRadius, TahomaFont(11)}),
                     group, kParamsForm, bar);
  // The bar starts empty until the installation reports progress.
  PBar->SetPosition(0);

  const TControlDef& install = FindControl(controls, "Btn_Install");
  const std::wstring install_text = Widen(install.text);
  const TRect install_place = Scaled(install.rect);
  // A plain system button rather than a view; it is shown only when its definition says visible,
  // and its place is scaled once, here.
  Btn_Install = CreateWindowExW(0, L"BUTTON", install_text.c_str(),
                                WS_CHILD | WS_TABSTOP | BS_PUSHBUTTON |
                                    (install.visible ? WS_VISIBLE : 0u),
                                install_place.left, install_place.top, install_place.width,
                                install_place.height, group, nullptr, GetModuleHandleW(nullptr),
                                nullptr);
  // Registered by hand, since CreateNamed did not make it.
  ControlNames().Add(Btn_Install, kParamsForm, install.name, install.kind);
}

void TForm_Params::AddCaption(const char* control, int control_left) {
  // Only the first caption that names `control` is used; a control with none gets no label.
  for (const TParamsCaption& beside : ParamsPageCaptions()) {
    if (std::string_view(control) != beside.control) {
      continue;
    }
    TLabelView* const label = AddLabel(Widen(beside.text), beside.left, beside.top, false);
    const std::string_view name(control);
    // "Edit_Societe" gives "Label_Societe". With no '_', find returns npos and npos + 1 wraps to
    // 0, so the whole name is used.
    ControlNames().Add(label->Handle(), kParamsForm,
                       "Label_" + std::string(name.substr(name.find('_') + 1)),
                       TControlKind::Label);
    TLabelView* star = nullptr;
    // A star_left of zero or less means the field is not mandatory and gets no star.
    if (beside.star_left > 0) {
      star = AddLabel(L"*", beside.star_left, beside.top, true);
      ControlNames().Add(star->Handle(), kParamsForm,
                         "Star_" + std::string(name.substr(name.find('_') + 1)),
                         TControlKind::Label);
    }
    // Keep the label and its star clear of the control: the star at its own place or right
    // after the label's text, whichever is further right; the label moves left when the two
    // would run into the control.
    const RECT label_place = RectIn(label->Handle(), GroupBox2->Handle());
    const int label_width = label_place.right - label_place.left;
    int star_width = 0;
    if (star != nullptr) {
      const RECT star_place = RectIn(star->Handle(), GroupBox2->Handle());
      star_width = star_place.right - star_place.left;
    }
    const int star_room = star != nullptr ? Scaled(kTextToStar) + star_width : 0;
    // Example, where Scaled leaves values as they are: control at 200, label 60 wide, star 7 wide;
    // star_room is 2 + 7 = 9 and leftmost is 200 - 4 - 9 - 60 = 127.
    const int leftmost = Scaled(control_left) - Scaled(kLabelToEdit) - star_room - label_width;
    // The label only ever moves left: one at 130 goes to 127, one at 120 stays.
    const int left = std::min(static_cast<int>(label_place.left), leftmost);
    SetWindowPos(label->Handle(), nullptr, left, label_place.top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (star != nullptr) {
      const RECT star_place = RectIn(star->Handle(), GroupBox2->Handle());
      const int star_left =
          std::max(static_cast<int>(star_place.left), left + label_width + Scaled(kTextToStar));
      // The star takes the label's top, so both sit on one line.
      SetWindowPos(star->Handle(), nullptr, star_left, label_place.top, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return;
  }
}

// Made 1 x 1 at its form-pixel place, then sized in device pixels to its text; with word_wrap off,
// TextExtent(0) measures one line.
TLabelView* TForm_Params::AddLabel(const std::wstring& text, int left, int top, bool star) {
  TLabelLook look;
  look.font = Font(star ? kParamsStarFont : kParamsLabelFont);
  look.colour = star ? kStarText : kLabelText;
  look.word_wrap = false;
  TLabelView* const label = TView::CreateChild(std::make_unique<TLabelView>(std::move(look)),
                                               GroupBox2->Handle(), {left, top, 1, 1}, WS_VISIBLE,
                                               0, text.c_str());
  const SIZE size = label->TextExtent(0);
  SetWindowPos(label->Handle(), nullptr, 0, 0, size.cx, size.cy,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  return label;
}

// Unlike operator[], an unknown key adds nothing to the map.
HWND TForm_Params::Edit(const std::string& key) const {
  const auto found = edits_.find(key);
  return found != edits_.end() ? found->second : nullptr;
}

TInstallValues TForm_Params::InstallValues() const {
  TInstallValues values;
  // Each field's edit text, in Windows-1252, goes into the TInstallValues member the field names;
  // a field with no edit keeps its default.
  for (const TParamField& field : kParamFields) {
    if (HWND const edit = Edit(field.key)) {
      values.*field.member = To1252(WindowText(edit));
    }
  }
  values.path = To1252(Combo_Path->Text());
  return values;
}

void TForm_Params::ShowProgress(int percent) {
  PBar->SetPosition(percent);
  // The hook is optional; an empty function is not called.
  if (OnProgressShown) {
    OnProgressShown(percent);
  }
}

void TForm_Params::Btn_InstallClick() {
  context_.wizard.Install();
}

void TForm_Params::FormShow() {
  // Each time the page shows, the focus starts on the company edit.
  SetFocus(Edit("Societe"));
}

LRESULT TForm_Params::OnMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_COMMAND) {
    const auto from = reinterpret_cast<HWND>(lparam);
    const WORD code = HIWORD(wparam);
    // Every EN_CHANGE ends here, whether or not it comes from a rule field, and never reaches
    // TPage::OnMessage.
    if (code == EN_CHANGE) {
      for (const char* key : kRuleFields) {
        if (from == Edit(key)) {
          context_.wizard.FieldsChanged();  // Edit_SocieteChange and its siblings
          return 0;
        }
      }
      return 0;
    }
    // The null check covers notifications that arrive before the picker has been made.
    if (code == TFolderPicker::kPathChanged && Combo_Path != nullptr &&
        from == Combo_Path->Handle()) {
      context_.wizard.FieldsChanged();  // Combo_PathPropertiesChange
      return 0;
    }
    if (code == BN_CLICKED && from == Btn_Install) {
      Btn_InstallClick();
      return 0;
    }
  }
  return TPage::OnMessage(message, wparam, lparam);
}

}  // namespace app
