/*
 * Builds the parameters page inside a framed group box from the page's control table:
 * instructions, a blinking label, two separators, the text edits, the numeric capital edit, the
 * folder picker, a progress bar and the install button. Each caption sits to the left of its
 * control and is pushed further left when its text and star would otherwise reach the control.
 * InstallValues reads every edit by object name, and ShowProgress shows the procedure's progress.
 * Changes to five edits and to the path ask the main form's wizard to check its fields again.
 */
#include "app/qt/params.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QStringList>
#include <algorithm>
#include <span>
#include <string>
#include <string_view>

#include "app/qt/blink_label.h"
#include "app/core/param_fields.h"
#include "app/qt/folder_picker.h"
#include "app/qt/forms.h"
#include "app/qt/gradient_separator.h"
#include "app/qt/numeric_edit.h"
#include "app/qt/skin.h"
#include "app/qt/text_1252.h"
#include "app/qt/unit_main.h"
#include "app/wizard/params_page.h"

namespace app {
namespace {

// Pixels kept between a label's text and its star, and between a label (or its star) and its
// edit, whatever font stands in for the forms' own.
constexpr int kTextToStar = 2;
constexpr int kLabelToEdit = 4;

// The star of the instructions sits between the parentheses of "(  )": at x 341 with
// Tahoma, measured here so that it stays there with a stand-in font.
int InstructionStarLeft(const QLabel* label) {
  const QString before = QString::fromUtf8(kInstructionsBeforeStar);
  const QFontMetrics label_metrics(label->font());
  // Measured with the same font that AddStar gives the star, so the centring matches what is
  // drawn.
  const QFontMetrics star_metrics(MsSansSerifFont(15, true));
  // Example: label at x 10, text before the star 300 px wide, two spaces 8 px wide: the gap's
  // middle is 10 + 300 + 4 = 314, so a 10 px star starts at 309, centred on the gap.
  const int gap_middle = label->x() + label_metrics.horizontalAdvance(before) +
                         label_metrics.horizontalAdvance(QStringLiteral("  ")) / 2;
  return gap_middle - star_metrics.horizontalAdvance(QLatin1Char('*')) / 2;
}

void SetTextColour(QWidget* widget, const QColor& colour) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::WindowText, colour);
  widget->setPalette(palette);
}

}  // namespace

TForm_Params::TForm_Params(QWidget* parent)
    : TPage(QString::fromUtf8(kParamsPageCaption), parent) {
  setObjectName(QStringLiteral("Form_Params"));

  // GroupBox2 is the parent of every control below, so their rectangles are relative to the group.
  GroupBox2 = new QGroupBox(this);
  GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
  GroupBox2->setGeometry(ToQRect(kParamsGroupRect));
  GroupBox2->setFlat(true);
  // The selector names GroupBox2 alone, so the frame and radius do not cascade to the controls
  // inside it.
  GroupBox2->setStyleSheet(
      QStringLiteral("QGroupBox#GroupBox2 { background: transparent; border: 1px solid %1;"
                     "  border-radius: %2px; margin: 0px; }")
          .arg(StyleColour(kGroupFrame))
          .arg(kGroupCornerRadius));

  const std::span<const TControlDef> controls = ParamsPageControls();
  const TControlDef& label1 = FindControl(controls, "Label1");
  Label1 = new QLabel(QString::fromUtf8(label1.text), GroupBox2);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setGeometry(ToQRect(label1.rect));
  Label1->setFont(SpecFont(label1.font));
  Label1->setWordWrap(true);
  Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  SetTextColour(Label1, ToQColor(kInstructionsText));

  const TControlDef& label7 = FindControl(controls, "Label7");
  // Its timer starts in TBlinkLabel's constructor, so it blinks from construction on.
  Label7 = new TBlinkLabel(QString::fromUtf8(label7.text), ToQColor(kBlinkOn),
                           ToQColor(kBlinkOff), GroupBox2);
  Label7->setObjectName(QStringLiteral("Label7"));
  Label7->setGeometry(ToQRect(label7.rect));
  Label7->setFont(SpecFont(label7.font));

  auto* const top_line = new TGradientSeparator(GroupBox2);
  top_line->setGeometry(67, 144, 483, 2);
  auto* const bottom_line = new TGradientSeparator(GroupBox2);
  bottom_line->setGeometry(67, 348, 483, 2);

  // Created in tab order, so that the focus chain follows it.
  TFramedEdit** const edits[] = {
      &Edit_Societe, &Edit_Activite, &Edit_Adresse, &Edit_Tel, &Edit_Fax, &Edit_Email, &Edit_URL,
      &Edit_Licence, &Edit_CBank,    &Edit_RC,      &Edit_MF,  &Edit_AI,  &Edit_NIF,   &Edit_NIS};
  // The n-th Edit entry of the table becomes the n-th member above. edits has fourteen slots and
  // next_edit is not checked, so the table lists at most fourteen Edit entries, in this order.
  std::size_t next_edit = 0;
  for (const TControlDef& control : controls) {
    // Entries of other kinds are built one by one below.
    if (control.kind == TControlKind::Edit) {
      *edits[next_edit++] = AddEdit(control);
    }
  }

  // The caption is made first, so PlaceBeside can move it once the edit's left edge is known.
  QLabel* const capital_label = AddCaption("Edit_CapitalS");
  // The numeric edit is framed in the gradient active-caption colour and, under the mouse,
  // the active-caption colour of the Windows standard scheme.
  Edit_CapitalS = new TNumericEdit(ToQColor(kNumericFrame), ToQColor(kNumericHotFrame), GroupBox2);
  Edit_CapitalS->setObjectName(QStringLiteral("Edit_CapitalS"));
  Edit_CapitalS->setGeometry(ToQRect(FindControl(controls, "Edit_CapitalS").rect));
  // This caption has no star; only its left edge is adjusted.
  PlaceBeside(capital_label, nullptr, Edit_CapitalS->x());
  Edit_CapitalS->setFont(SpecFont(FindControl(controls, "Edit_CapitalS").font));

  QLabel* const path_label = AddCaption("Combo_Path");
  Combo_Path = new TFolderPicker(QStringLiteral("D:"), GroupBox2);
  Combo_Path->setObjectName(QStringLiteral("Combo_Path"));
  const TControlDef& path = FindControl(controls, "Combo_Path");
  Combo_Path->setGeometry(ToQRect(path.rect));
  // Set on the picker itself: GroupBox2's style sheet keeps the form's font from reaching it.
  Combo_Path->setFont(SpecFont(path.font));
  // The drop-down list is as wide as the control's table rectangle.
  Combo_Path->SetDropDownWidth(path.rect.width);
  PlaceBeside(path_label, nullptr, Combo_Path->x());

  // Placed after Label1 has its font and position, since InstructionStarLeft measures both.
  AddStar(QPoint(InstructionStarLeft(Label1), kInstructionsStarTop));

  PBar = new QProgressBar(GroupBox2);
  PBar->setObjectName(QStringLiteral("PBar"));
  PBar->setGeometry(ToQRect(FindControl(controls, "PBar").rect));
  PBar->setRange(0, 100);
  PBar->setValue(0);
  PBar->setTextVisible(true);
  // %p% shows the percentage of the 0 to 100 range set above.
  PBar->setFormat(QStringLiteral("%p%"));
  PBar->setAlignment(Qt::AlignCenter);
  // The chunk's radius is one less than the frame's, so the chunk sits inside the border's rounded
  // corners.
  PBar->setStyleSheet(
      QStringLiteral(
          "QProgressBar#PBar { border: 1px solid %1; border-radius: %2px; background: %3;"
          "  color: %4; font-family: Tahoma, 'Liberation Sans', 'DejaVu Sans'; font-size: 11px; }"
          "QProgressBar#PBar::chunk { border-radius: %5px; background: qlineargradient(x1:0,"
          "  y1:0, x2:1, y2:0, stop:0 %6, stop:1 %7); }")
          .arg(StyleColour(kProgressFrame))
          .arg(kProgressCornerRadius)
          .arg(StyleColour(kProgressBackground), StyleColour(kProgressText))
          .arg(kProgressCornerRadius - 1)
          .arg(StyleColour(kProgressChunkLeft), StyleColour(kProgressChunkRight)));

  const TControlDef& install = FindControl(controls, "Btn_Install");
  Btn_Install = new QPushButton(QString::fromUtf8(install.text), GroupBox2);
  Btn_Install->setObjectName(QStringLiteral("Btn_Install"));
  Btn_Install->setGeometry(ToQRect(install.rect));
  // Whether the button shows at first comes from the table.
  Btn_Install->setVisible(install.visible);
  connect(Btn_Install, &QPushButton::clicked, this, &TForm_Params::Btn_InstallClick);

  SetTabOrderOf(controls, this);

  // Only these five edits and the path trigger the wizard's field check; the other edits do not.
  connect(Edit_Societe, &QLineEdit::textChanged, this, &TForm_Params::Edit_SocieteChange);
  connect(Edit_Activite, &QLineEdit::textChanged, this, &TForm_Params::Edit_ActiviteChange);
  connect(Edit_Adresse, &QLineEdit::textChanged, this, &TForm_Params::Edit_AdresseChange);
  connect(Edit_Tel, &QLineEdit::textChanged, this, &TForm_Params::Edit_TelChange);
  connect(Edit_Licence, &QLineEdit::textChanged, this, &TForm_Params::Edit_LicenceChange);
  connect(Combo_Path, &TFolderPicker::Changed, this, &TForm_Params::Combo_PathPropertiesChange);
}

TFramedEdit* TForm_Params::AddEdit(const TControlDef& control) {
  const std::string name = control.name;
  const std::string key = name.substr(5);  // "Edit_Societe" gives "Societe"
  QLabel* const caption = AddCaption(control.name);
  QLabel* star = nullptr;
  // A star is added only for a caption row whose star_left is positive, and it is named Star_ plus
  // the key, for example Star_Societe.
  for (const TParamsCaption& beside : ParamsPageCaptions()) {
    if (name == beside.control && beside.star_left > 0) {
      star = AddStar(QPoint(beside.star_left, beside.top));
      star->setObjectName(QStringLiteral("Star_") + QString::fromStdString(key));
    }
  }
  // Runs before the edit exists; it needs only the edit's left edge from the table.
  PlaceBeside(caption, star, control.rect.left);
  auto* const edit = new TFramedEdit(ToQColor(kEditFrame), ToQColor(kEditHotFrame), GroupBox2);
  edit->setObjectName(QString::fromStdString(name));
  edit->setGeometry(ToQRect(control.rect));
  edit->setFont(SpecFont(control.font));
  // FindParamField(key) must find the field, since its result is used without a check; the edit's
  // length limit comes from it.
  edit->setMaxLength(FindParamField(key)->max_length);
  edit->setToolTip(QString::fromUtf8(control.hint));
  return edit;
}

QLabel* TForm_Params::AddCaption(const char* control) {
  // The caption row is looked up by control name, and the first match is used.
  for (const TParamsCaption& beside : ParamsPageCaptions()) {
    if (std::string_view(control) == beside.control) {
      QLabel* const label = AddLabel(QString::fromUtf8(beside.text), {beside.left, beside.top});
      // "Edit_Societe" and "Combo_Path" give "Label_Societe" and "Label_Path".
      const std::string_view name(control);
      label->setObjectName(QStringLiteral("Label_") +
                           QString::fromUtf8(name.substr(name.find('_') + 1)));
      return label;
    }
  }
  // A control without a caption row still gets an empty label at 0,0, so callers never receive
  // null.
  return AddLabel(QString(), {0, 0});
}

void TForm_Params::PlaceBeside(QLabel* caption, QLabel* star, int edit_left) {
  // Example: edit at 200, caption 120 wide at x 90, star 8 wide: leftmost = 200 - 4 - (2 + 8) -
  // 120 = 66. The caption moves to 66 and its right edge is 185; the star goes to 188 and ends at
  // 195, four pixels before the edit.
  const int star_room = star != nullptr ? kTextToStar + star->width() : 0;
  const int leftmost = edit_left - kLabelToEdit - star_room - caption->width();
  // A caption already far enough to the left is never moved right.
  if (caption->x() > leftmost) {
    caption->move(leftmost, caption->y());
  }
  if (star != nullptr) {
    // The star takes the caption's y and never moves left of its table position.
    star->move(std::max(star->x(), caption->geometry().right() + 1 + kTextToStar), caption->y());
  }
}

QLabel* TForm_Params::AddLabel(const QString& text, QPoint pos) {
  auto* const label = new QLabel(text, GroupBox2);
  // Each caption is sized to its text, which PlaceBeside's width arithmetic relies on.
  label->setFont(MsSansSerifFont(12, true));
  SetTextColour(label, ToQColor(kLabelText));
  label->move(pos);
  label->adjustSize();
  return label;
}

QLabel* TForm_Params::AddStar(QPoint pos) {
  auto* const star = new QLabel(QStringLiteral("*"), GroupBox2);
  // The same font that InstructionStarLeft measures.
  star->setFont(MsSansSerifFont(15, true));
  SetTextColour(star, ToQColor(kStarText));
  star->move(pos);
  star->adjustSize();
  return star;
}

TForm_Params::~TForm_Params() = default;

TInstallValues TForm_Params::InstallValues() const {
  TInstallValues values;
  // Each field is read from the edit named Edit_ plus its key and stored through a pointer to a
  // TInstallValues member; a field with no such edit keeps its default.
  for (const TParamField& field : kParamFields) {
    // Edit_CapitalS is a QLineEdit too, so its shown text, grouped when the edit lacks the focus,
    // is what gets recorded.
    const auto* const edit =
        GroupBox2->findChild<const QLineEdit*>(QStringLiteral("Edit_") + field.key);
    if (edit != nullptr) {
      values.*field.member = ToWindows1252(edit->text());
    }
  }
  // The path is the picker's chosen text; it is not looked up by name.
  values.path = ToWindows1252(Combo_Path->Text());
  return values;
}

void TForm_Params::Btn_InstallClick() {
  // Without a main form the click does nothing.
  if (Form_Main != nullptr) {
    Form_Main->Wizard().Install();
  }
}

TInstallation& TForm_Params::Installation() {
  // Needs Form_Main to be set: unlike the change handlers, this does not test it for null.
  return Form_Main->Wizard().Installation();
}

void TForm_Params::ShowProgress(int percent) {
  PBar->setValue(percent);
  // The procedure keeps the event loop waiting until it ends: the toolkit repaints here
  // (the bar, any place uncovered) while the operator's input waits.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  // Paints the bar at once instead of waiting for a later paint event.
  PBar->repaint();
  // OnProgressShown is optional; an empty function is skipped.
  if (OnProgressShown) {
    OnProgressShown(percent);
  }
}

void TForm_Params::showEvent(QShowEvent* event) {
  TPage::showEvent(event);
  // Only a show requested by the program moves the focus, not one coming from the window system.
  if (!event->spontaneous()) {
    FormShow();
  }
}

void TForm_Params::FormShow() {
  // The focus starts in the first edit of the tab order.
  Edit_Societe->setFocus();
}

void TForm_Params::Edit_SocieteChange() {
  ApplyInstallEnableRule();
}
void TForm_Params::Edit_ActiviteChange() {
  ApplyInstallEnableRule();
}
void TForm_Params::Edit_AdresseChange() {
  ApplyInstallEnableRule();
}
void TForm_Params::Edit_TelChange() {
  ApplyInstallEnableRule();
}
void TForm_Params::Edit_LicenceChange() {
  ApplyInstallEnableRule();
}
void TForm_Params::Combo_PathPropertiesChange() {
  ApplyInstallEnableRule();
}

// Every change handler ends here; without a main form nothing is checked.
void TForm_Params::ApplyInstallEnableRule() {
  if (Form_Main != nullptr) {
    Form_Main->Wizard().FieldsChanged();
  }
}

}  // namespace app
