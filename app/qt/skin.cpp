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
  return MakeFont(QString::fromLatin1(font.family), font.pixel_size, font.bold);
}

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
  return QStringLiteral(
             "QPushButton {"
             "  color: #F0F0F0; border: 1px solid #000000; border-radius: 3px;"
             "  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #5A5A5A,"
             "    stop:0.5 #2B2B2B, stop:1 #101010);"
             "  padding: 2px 8px; }"
             "QPushButton:hover { color: #FFFFFF; border-color: #7FB2F0;"
             "  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #6E6E6E,"
             "    stop:0.5 #3A3A3A, stop:1 #1A1A1A); }"
             "QPushButton:pressed { background: #0A0A0A; }"
             "QPushButton:focus { border-color: #A0C8F8; }"
             // Disabled: still a button, lighter than the bar it stands on, with its frame.
             "QPushButton:disabled { color: #8C8C8C; border-color: #5E5E5E;"
             "  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #484848,"
             "    stop:1 #343434); }"
             "QPlainTextEdit#Memo { background: #1C1C1C; color: #E6E6E6;"
             "  border: 1px solid #000000; selection-background-color: #3A6EA5; }"
             "QComboBox#Combo_Path { background: #2B2B2B; color: #F0F0F0;"
             "  border: 1px solid #000000; border-radius: 2px; padding: 1px 4px; }"
             "QComboBox#Combo_Path:hover { border-color: #7FB2F0; }"
             "QTreeWidget#Combo_Path_List { background: #1C1C1C; color: #F0F0F0;"
             "  border: 1px solid #000000; selection-background-color: #3A6EA5; }"
             "QToolTip { font-family: Tahoma, 'Liberation Sans', 'DejaVu Sans';"
             "  font-size: 11px; color: #000000; background: #FFFFE1;"
             "  border: 1px solid %1; border-radius: %2px; padding: 3px; }")
      .arg(shadow)
      .arg(kBalloonRadius);
}

namespace {

// Cuts every balloon hint's window to its rounded frame, so that no square corner shows
// around it.
class TBalloonShaper final : public QObject {
 public:
  using QObject::QObject;

 protected:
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
  qApp->setStyleSheet(BlackSkinStyleSheet());
  // Owned by the application object; a later application gets a shaper of its own.
  static QPointer<TBalloonShaper> shaper;
  if (shaper.isNull()) {
    shaper = new TBalloonShaper(qApp);
    qApp->installEventFilter(shaper);
  }
}

}  // namespace app
