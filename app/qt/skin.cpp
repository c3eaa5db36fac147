/*
 * Builds the application's look: fonts with fallback families, tab chains from control tables,
 * stretched pictures and the "Black" style sheet assembled from palette colours. ApplyBlackSkin
 * sets that sheet on the whole application. It also installs an event filter, once per application
 * object, that rounds each balloon hint's window.
 */
#include "app/qt/skin.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPainterPath>
#include <QPointer>
#include <QPalette>
#include <QPixmap>
#include <QRegion>
#include <QStringList>
#include <QWidget>
#include <map>

namespace app {
namespace {

// The named family comes first, then two common sans-serif families, and the style hint lets Qt
// fall back further. Sizes are set in pixels rather than points.
QFont MakeFont(const QString& family, int pixel_size, bool bold) {
  QFont font;
  font.setFamilies({family, QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(pixel_size);
  font.setBold(bold);
  return font;
}

}  // namespace

QFont TahomaFont(int pixel_size, bool bold) {
  return MakeFont(QStringLiteral("Tahoma"), pixel_size, bold);
}

QFont MsSansSerifFont(int pixel_size, bool bold) {
  return MakeFont(QStringLiteral("MS Sans Serif"), pixel_size, bold);
}

QFont SpecFont(const TFontDef& font) {
  // The family name is read as Latin-1 from the control table's C string.
  return MakeFont(QString::fromLatin1(font.family), font.pixel_size, font.bold);
}

// The map orders ranks ascending, whatever the table's order, and a duplicate rank keeps the later
// control. A name with no matching child breaks the chain: with ranks 1 A, 2 missing and 3 C, A
// and C are not linked, because previous is null when C is reached.
void SetTabOrderOf(std::span<const TControlDef> controls, QWidget* form) {
  std::map<int, QWidget*> by_rank;
  for (const TControlDef& control : controls) {
    if (control.tab_order != kNoTabStop) {
      by_rank[control.tab_order] = form->findChild<QWidget*>(QString::fromLatin1(control.name));
    }
  }
  QWidget* previous = nullptr;
  for (const auto& [rank, widget] : by_rank) {
    if (previous != nullptr && widget != nullptr) {
      QWidget::setTabOrder(previous, widget);
    }
    previous = widget;
  }
}

// setScaledContents stretches the pixmap to the label's size. A resource that fails to load leaves
// an empty label.
QLabel* MakePicture(const QString& resource, const QRect& layout, QWidget* parent) {
  auto* const picture = new QLabel(parent);
  picture->setGeometry(layout);
  picture->setPixmap(QPixmap(resource));
  picture->setScaledContents(true);
  return picture;
}

QString BlackSkinStyleSheet() {
  // The balloon frame: the dark 3D-shadow colour, which is the Shadow role (Dark is the
  // lighter button shadow).
  const QString shadow = QApplication::palette().color(QPalette::Shadow).name();
  const auto c = StyleColour;
  // Builds one button state's declarations: text and frame colours and a top-to-bottom gradient.
  // %4 receives the whole middle stop at half height, trailing comma included, or nothing when
  // `middle_stop` is false.
  const auto button = [&c](const TButtonSkin& skin, bool middle_stop) {
    return QStringLiteral("color: %1; border-color: %2;"
                          "  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %3,%4"
                          "    stop:1 %5);")
        .arg(c(skin.text), c(skin.frame), c(skin.top),
             middle_stop ? QStringLiteral(" stop:0.5 %1,").arg(c(skin.middle)) : QString(),
             c(skin.bottom));
  };
  // The first arg fills %1 alone with the corner radius. The next fills %2 to %5 with the normal
  // and hot states, the pressed colour and the focus frame. A marker used twice, such as %2 and %3
  // in the picker part, takes the same value in each place. In the tooltip part, %4 is filled by a
  // separate arg with the balloon radius.
  return QStringLiteral("QPushButton { border: 1px solid; border-radius: %1px; %2"
                        "  padding: 2px 8px; }"
                        "QPushButton:hover { %3 }"
                        "QPushButton:pressed { background: %4; }"
                        "QPushButton:focus { border-color: %5; }")
             .arg(kButtonCornerRadius)
             .arg(button(kButtonNormal, true), button(kButtonHot, true), c(kButtonPressed),
                  c(kButtonFocusFrame)) +
         // Disabled: still a button, lighter than the bar it stands on, with its frame.
         QStringLiteral("QPushButton:disabled { %1 }").arg(button(kButtonDisabled, false)) +
         QStringLiteral("QPlainTextEdit#Memo { background: %1; color: %2;"
                        "  border: 1px solid %3; selection-background-color: %4; }")
             .arg(c(kMemoBackground), c(kMemoText), c(kSkinFrame), c(kSkinSelection)) +
         QStringLiteral("QComboBox#Combo_Path { background: %1; color: %2;"
                        "  border: 1px solid %3; border-radius: 2px; padding: 1px 4px; }"
                        "QComboBox#Combo_Path:hover { border-color: %4; }"
                        "QTreeWidget#Combo_Path_List { background: %5; color: %2;"
                        "  border: 1px solid %3; selection-background-color: %6; }")
             .arg(c(kPickerBackground), c(kPickerText), c(kSkinFrame), c(kPickerHotFrame),
                  c(kMemoBackground), c(kSkinSelection)) +
         QStringLiteral("QToolTip { font-family: Tahoma, 'Liberation Sans', 'DejaVu Sans';"
                        "  font-size: 11px; color: %1; background: %2;"
                        "  border: 1px solid %3; border-radius: %4px; padding: 3px; }")
             .arg(c(kBalloonText), c(kBalloonBackground), shadow)
             .arg(kBalloonRadius);
}

namespace {

// Cuts every balloon hint's window to its rounded frame, so that no square corner shows
// around it.
class TBalloonShaper final : public QObject {
 public:
  using QObject::QObject;

 protected:
  // Reshapes on Show and on Resize, so the mask follows any later change of size. The rounded
  // rectangle is turned into a polygon to make the region. Returning the base result lets every
  // event go on to the watched widget.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if ((event->type() == QEvent::Show || event->type() == QEvent::Resize) &&
        watched->inherits("QTipLabel")) {
      auto* const balloon = static_cast<QWidget*>(watched);
      QPainterPath frame;
      frame.addRoundedRect(QRectF(balloon->rect()), kBalloonRadius, kBalloonRadius);
      balloon->setMask(QRegion(frame.toFillPolygon().toPolygon()));
    }
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

void ApplyBlackSkin() {
  // Each call replaces the whole application sheet.
  qApp->setStyleSheet(BlackSkinStyleSheet());
  // Owned by the application object; a later application gets a shaper of its own.
  static QPointer<TBalloonShaper> shaper;
  // Repeated calls on one application install a single filter.
  if (shaper.isNull()) {
    shaper = new TBalloonShaper(qApp);
    qApp->installEventFilter(shaper);
  }
}

}  // namespace app
