/*
 * Builds the closing page from its control tables: two pictures, a congratulation label whose font
 * is shrunk until it fits, a word-wrapped second label, and a framed group holding a picture and
 * the contact lines, some of which become links. A show requested by the program runs FormShow.
 * FormShow takes the install path from the parameters page and hands it, with the page's own
 * tables, to OpenPublisherPages.
 */
#include "app/qt/finish.h"

#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QShowEvent>
#include <span>

#include "app/core/install_record.h"
#include "app/qt/folder_picker.h"
#include "app/qt/forms.h"
#include "app/qt/params.h"
#include "app/qt/skin.h"
#include "app/qt/text_1252.h"
#include "app/qt/url_opening.h"
#include "app/wizard/finish_page.h"

namespace app {
namespace {

// One colour for every caption and contact value label, computed once at static initialisation
// from the skin's label colour.
const QColor kCaptionColour = ToQColor(kLabelText);

// Colours the text through a copy of the label's palette in the WindowText role; placing and
// sizing the label is left to the caller.
QLabel* MakeLabel(const QString& text, const QFont& font, const QColor& colour, QWidget* parent) {
  auto* const label = new QLabel(text, parent);
  label->setFont(font);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, colour);
  label->setPalette(palette);
  return label;
}

// `font`, narrowed (down to 75 % of its width) and then made smaller (down to 8 px) as far as
// needed for `text`, laid out with `flags`, to fit `box`.
QFont FittingFont(QFont font, const QString& text, const QSize& box, Qt::Alignment flags) {
  const auto fits = [&](const QFont& f) {
    const QRect needed =
        QFontMetrics(f).boundingRect(QRect(QPoint(0, 0), box), static_cast<int>(flags), text);
    return needed.width() <= box.width() && needed.height() <= box.height();
  };
  // First pass, while the text still overflows: the stretch goes 95, 90, 85, 80, 75 and then
  // stops. A font that already fits at 100 is left untouched.
  for (int stretch = 100; !fits(font) && stretch > 75; stretch -= 5) {
    font.setStretch(stretch - 5);
  }
  // Second pass, only if narrowing was not enough: one pixel at a time, down to 8 px. A font sized
  // in points reports a pixelSize() of -1, so for such a font this pass does nothing.
  while (!fits(font) && font.pixelSize() > 8) {
    font.setPixelSize(font.pixelSize() - 1);
  }
  return font;
}

// A caption of the contact block at x 10 and its value at x 147, on one line at `top`.
QLabel* AddContactLine(const QString& caption, const QString& value, int top, QWidget* parent) {
  QLabel* const caption_label =
      MakeLabel(caption, SpecFont(kContactCaptionFont), kCaptionColour, parent);
  // Caption and value share `top`. The caption is sized to its text here, while sizing the value
  // is left to the caller, which may still turn it into a link first.
  caption_label->move(kContactCaptionLeft, top);
  caption_label->adjustSize();
  QLabel* const value_label = MakeLabel(value, SpecFont(kContactValueFont), kCaptionColour, parent);
  value_label->move(kContactValueLeft, top);
  return value_label;
}

QLabel* MakePagePicture(std::span<const TControlDef> controls, const char* name,
                        const QString& resource, QWidget* parent) {
  // The picture's rectangle comes from the named entry of the given table. The object name is set
  // so that ProbeLayout can report the picture.
  QLabel* const picture = MakePicture(resource, ToQRect(FindControl(controls, name).rect), parent);
  picture->setObjectName(QString::fromLatin1(name));
  return picture;
}

// Turns a value label into a link label: underlined, in the highlight colour; a click opens
// `address`.
void MakeLink(QLabel* label, const QString& shown, const std::string& address) {
  QPalette palette = label->palette();
  // The link role takes the palette's highlight colour.
  palette.setColor(QPalette::Link, palette.color(QPalette::Highlight));
  label->setPalette(palette);
  label->setTextFormat(Qt::RichText);
  // The shown text is HTML-escaped before it goes into the anchor. The href is a fixed
  // placeholder, since the click handler ignores it and opens the captured `address`.
  label->setText(QStringLiteral("<a href=\"link\" style=\"text-decoration: underline;\">%1</a>")
                     .arg(shown.toHtmlEscaped()));
  label->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
  label->setCursor(Qt::PointingHandCursor);
  // `address` is captured by value, so the lambda keeps its own copy. The connection is tied to
  // the label and ends with it.
  QObject::connect(label, &QLabel::linkActivated, label,
                   [address](const QString&) { UrlOpener().OpenUrl(address); });
}

}  // namespace

// tables_ is created together with the page, so Tables() can be used from construction on.
TForm_Finish::TForm_Finish(QWidget* parent)
    : TPage(QString::fromUtf8(kFinishPageCaption), parent),
      tables_(std::make_unique<TInstallTables>()) {
  setObjectName(QStringLiteral("Form_Finish"));

  const std::span<const TControlDef> controls = FinishPageControls();
  Image1 =
      MakePagePicture(controls, "Image1", QStringLiteral(":/pictures/finish_banner.png"), this);
  Image2 = MakePagePicture(controls, "Image2", QStringLiteral(":/pictures/finish_logo.png"), this);

  const TControlDef& label1 = FindControl(controls, "Label1");
  Label1 = MakeLabel(QString::fromUtf8(label1.text), SpecFont(label1.font), kCaptionColour, this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  // The geometry is set before the font is fitted, since FittingFont measures against
  // Label1->size().
  Label1->setGeometry(ToQRect(label1.rect));
  // A stand-in font wider than the form's own would cut the lines: the text is measured and
  // its font narrowed, then made smaller, until both lines fit the label's place.
  Label1->setFont(FittingFont(Label1->font(), Label1->text(), Label1->size(), Label1->alignment()));

  const TControlDef& label2 = FindControl(controls, "Label2");
  Label2 = MakeLabel(QString::fromUtf8(label2.text), SpecFont(label2.font),
                     ToQColor(kFinishLabelText), this);
  Label2->setObjectName(QStringLiteral("Label2"));
  Label2->setGeometry(ToQRect(label2.rect));
  Label2->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  Label2->setWordWrap(true);

  GroupBox1 = new QGroupBox(this);
  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  GroupBox1->setGeometry(ToQRect(FindControl(controls, "GroupBox1").rect));
  GroupBox1->setFlat(true);
  // The selector names GroupBox1 alone, so the frame and corner radius do not cascade to the
  // labels inside it.
  GroupBox1->setStyleSheet(
      QStringLiteral("QGroupBox#GroupBox1 { background: transparent; border: 1px solid %1;"
                     "  border-radius: %2px; margin: 0px; }")
          .arg(StyleColour(kGroupFrame))
          .arg(kGroupCornerRadius));
  // The contact picture takes its rectangle from the group's own table and is a child of
  // GroupBox1, so its coordinates are relative to the group.
  Image3 = MakePagePicture(FinishGroupControls(), "Image3",
                           QStringLiteral(":/pictures/finish_contact.png"), GroupBox1);

  // The n-th contact line becomes the n-th member here. values has four slots and next_value is
  // not checked, so ContactLines() must yield at most four lines, in this order.
  QLabel** const values[] = {&Link_Site, &Link_Email, &Label_Sales, &Label_Support};
  std::size_t next_value = 0;
  for (const TContactLine& line : ContactLines()) {
    QLabel* const value = AddContactLine(
        QString::fromUtf8(line.caption),
        line.address.empty() ? QString::fromUtf8(line.value) : QString(), line.top, GroupBox1);
    value->setObjectName(QString::fromLatin1(line.value_name));
    if (!line.address.empty()) {
      MakeLink(value, QString::fromUtf8(line.value), line.address);
    }
    // Sized after MakeLink, so the label fits its final text.
    value->adjustSize();
    *values[next_value++] = value;
  }
}

// Defined here, where TInstallTables is a complete type, so the unique_ptr can delete it.
TForm_Finish::~TForm_Finish() = default;

void TForm_Finish::showEvent(QShowEvent* event) {
  TPage::showEvent(event);
  // A spontaneous show comes from the window system, for example when a minimised window is
  // restored, and must not open the publisher pages again.
  if (!event->spontaneous()) {
    FormShow();
  }
}

void TForm_Finish::FormShow() {
  // The path the installation wrote everywhere: the picker's text in its one normal form.
  std::string path;
  // Without a parameters page the path stays empty, and OpenPublisherPages still runs with it.
  if (Form_Params != nullptr) {
    path = Form_Params->Installation().Path();
    // The installation's recorded path comes first. The picker's text, converted to Windows-1252,
    // is used only when no path was recorded.
    if (path.empty()) {
      path = ToWindows1252(Form_Params->Combo_Path->Text());
    }
  }
  OpenPublisherPages(*tables_, path, UrlOpener());
}

}  // namespace app
