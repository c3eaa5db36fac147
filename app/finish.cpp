/*
 * Builds the finishing page in fixed pixel positions: banner and logo pictures, a thank-you text
 * fitted to its box, and a framed contact block. In that block, the site and e-mail lines are
 * clickable links. When the program shows the page, FormShow reads the installation record for the
 * path the installation used and makes a summary of it. It then opens the publisher's home page
 * and the registration address derived from that summary through UrlOpener, logging each. A
 * failure while reading the record is logged and raised again.
 */
#include "app/finish.h"

#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QShowEvent>

#include "app/core/install_journal.h"
#include "app/core/install_record.h"
#include "app/core/publisher.h"
#include "app/folder_picker.h"
#include "app/forms.h"
#include "app/params.h"
#include "app/skin.h"
#include "app/text_1252.h"
#include "app/url_opening.h"

namespace app {
namespace {

const QColor kCaptionColour(0x3C, 0x3C, 0x3C);

QLabel* MakeLabel(const QString& text, const QFont& font, const QColor& colour, QWidget* parent) {
  // The label is owned by parent through Qt's object tree.
  auto* const label = new QLabel(text, parent);
  label->setFont(font);
  QPalette palette = label->palette();
  // The colour is set in the label's own palette, so it overrides the inherited text colour for
  // this label only.
  palette.setColor(QPalette::WindowText, colour);
  label->setPalette(palette);
  return label;
}

// `font`, narrowed (down to 75 % of its width) and then made smaller (down to 8 px) as far as
// needed for `text`, laid out with `flags`, to fit `box`.
QFont FittingFont(QFont font, const QString& text, const QSize& box, Qt::Alignment flags) {
  const auto fits = [&](const QFont& f) {
    // boundingRect, given the box and the alignment flags, returns the size the text needs when
    // laid out that way. The text fits when that size exceeds the box in neither width nor height.
    const QRect needed =
        QFontMetrics(f).boundingRect(QRect(QPoint(0, 0), box), static_cast<int>(flags), text);
    return needed.width() <= box.width() && needed.height() <= box.height();
  };
  // Each step sets stretch minus 5, going down to 75, and stops as soon as the text fits. E.g. a
  // text that fits at 85 % takes three steps: 95, 90, 85.
  for (int stretch = 100; !fits(font) && stretch > 75; stretch -= 5) {
    font.setStretch(stretch - 5);
  }
  // Only then is the pixel size lowered one pixel at a time, down to 8. pixelSize() is -1 for a
  // font sized in points, so this loop acts only on a font sized in pixels.
  while (!fits(font) && font.pixelSize() > 8) {
    font.setPixelSize(font.pixelSize() - 1);
  }
  return font;
}

// A caption of the contact block at x 10 and its value at x 147, on one line at `top`.
QLabel* AddContactLine(const QString& caption, const QString& value, int top, QWidget* parent) {
  // The caption is sized at once. The value label is sized later by the constructor, after
  // MakeLink may have replaced its text.
  QLabel* const caption_label = MakeLabel(caption, TahomaFont(13), kCaptionColour, parent);
  caption_label->move(10, top);
  caption_label->adjustSize();
  QLabel* const value_label = MakeLabel(value, TahomaFont(13, true), kCaptionColour, parent);
  value_label->move(147, top);
  return value_label;
}

// Turns a value label into a link label: underlined, in the highlight colour; a click opens
// `address`.
void MakeLink(QLabel* label, const QString& shown, const std::string& address) {
  QPalette palette = label->palette();
  // Links take the palette's highlight colour. The href is a fixed placeholder that the handler
  // ignores, opening the captured address instead.
  palette.setColor(QPalette::Link, palette.color(QPalette::Highlight));
  label->setPalette(palette);
  label->setTextFormat(Qt::RichText);
  label->setText(QStringLiteral("<a href=\"link\" style=\"text-decoration: underline;\">%1</a>")
                     .arg(shown.toHtmlEscaped()));
  label->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
  label->setCursor(Qt::PointingHandCursor);
  // The label is the connection's context, so the connection ends with the label; the address is
  // captured by value.
  QObject::connect(label, &QLabel::linkActivated, label,
                   [address](const QString&) { UrlOpener().OpenUrl(address); });
}

}  // namespace

TForm_Finish::TForm_Finish(QWidget* parent)
    : TPage(QStringLiteral("Installation terminé"), parent),
      tables_(std::make_unique<TInstallTables>()) {
  setObjectName(QStringLiteral("Form_Finish"));

  Image1 = MakePicture(QStringLiteral(":/pictures/finish_banner.png"), {0, -83, 632, 197}, this);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image2 = MakePicture(QStringLiteral(":/pictures/finish_logo.png"), {5, 15, 241, 97}, this);
  Image2->setObjectName(QStringLiteral("Image2"));

  Label1 = MakeLabel(QStringLiteral("Félicitation, installation terminée.\nNous vous remercions "
                                    "de choisir nos services et applications."),
                     MsSansSerifFont(12, true), kCaptionColour, this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  // FittingFont below measures against this size, so the geometry must be set before it.
  Label1->setGeometry(274, 20, 279, 39);
  // A stand-in font wider than the form's own would cut the lines: the text is measured and
  // its font narrowed, then made smaller, until both lines fit the label's place.
  Label1->setFont(FittingFont(Label1->font(), Label1->text(), Label1->size(), Label1->alignment()));

  Label2 = MakeLabel(QStringLiteral("Vous pouvez dès maintenant utiliser le logiciel en plein "
                                    "fonctionnalités, juste un click sur le raccourci."),
                     MsSansSerifFont(13, true), QColor(0x20, 0x42, 0x7B), this);
  Label2->setObjectName(QStringLiteral("Label2"));
  Label2->setGeometry(254, 71, 350, 32);
  Label2->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  Label2->setWordWrap(true);

  GroupBox1 = new QGroupBox(this);
  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  GroupBox1->setGeometry(4, 112, 623, 287);
  GroupBox1->setFlat(true);
  GroupBox1->setStyleSheet(
      QStringLiteral("QGroupBox#GroupBox1 { background: transparent; border: 1px solid #C8D8EC;"
                     "  border-radius: 3px; margin: 0px; }"));
  Image3 =
      MakePicture(QStringLiteral(":/pictures/finish_contact.png"), {533, 195, 81, 88}, GroupBox1);
  Image3->setObjectName(QStringLiteral("Image3"));

  // The value starts empty because MakeLink sets the shown text right after.
  Link_Site = AddContactLine(QStringLiteral("Site web :"), QString(), 219, GroupBox1);
  Link_Site->setObjectName(QStringLiteral("Link_Site"));
  MakeLink(Link_Site, QString::fromLatin1(kPublisherHomePage), kPublisherHomePage);
  Link_Email = AddContactLine(QStringLiteral("E-Mail :"), QString(), 235, GroupBox1);
  Link_Email->setObjectName(QStringLiteral("Link_Email"));
  // The mailto: prefix makes the link open an e-mail message, while the label shows the bare
  // address.
  MakeLink(Link_Email, QString::fromLatin1(kPublisherEmail),
           std::string("mailto:") + kPublisherEmail);
  Label_Sales = AddContactLine(QStringLiteral("Service Commerciale :"),
                               QString::fromLatin1(kSalesTelephone), 250, GroupBox1);
  Label_Sales->setObjectName(QStringLiteral("Label_Sales"));
  Label_Support = AddContactLine(QStringLiteral("Service Technique :"),
                                 QString::fromLatin1(kSupportTelephone), 265, GroupBox1);
  Label_Support->setObjectName(QStringLiteral("Label_Support"));
  // Value labels are sized only now, once their text, including the link markup, is final.
  for (QLabel* value : {Link_Site, Link_Email, Label_Sales, Label_Support}) {
    value->adjustSize();
  }
}

TForm_Finish::~TForm_Finish() = default;

void TForm_Finish::showEvent(QShowEvent* event) {
  TPage::showEvent(event);
  // Only a show caused by the program runs FormShow, not one from the window system such as
  // restoring a minimised window, so the addresses are not opened again on such shows.
  if (!event->spontaneous()) {
    FormShow();
  }
}

void TForm_Finish::FormShow() {
  // The path the installation wrote everywhere: the picker's text in its one normal form.
  std::string path;
  // Without the parameters form the path stays empty, and the record is read for an empty path.
  if (Form_Params != nullptr) {
    path = Form_Params->Installation().Path();
    // When the installation gives no path, the picker's text is used instead, converted to
    // Windows-1252.
    if (path.empty()) {
      path = ToWindows1252(Form_Params->Combo_Path->Text());
    }
  }
  std::string summary;
  try {
    summary = InstallSummary(ReadInstallRecord(*tables_, path));
  } catch (const std::exception& error) {
    // The error is logged, then raised again to the caller unchanged.
    InstallLog().Failed(error.what());
    throw;
  }
  // The home page opens first, then the registration address built from the summary; each is
  // logged after OpenUrl returns.
  for (const std::string& address :
       {std::string(kPublisherHomePage), RegistrationAddress(summary)}) {
    UrlOpener().OpenUrl(address);
    InstallLog().AddressOpened(address);
  }
}

}  // namespace app
