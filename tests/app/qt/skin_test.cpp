#include "app/qt/skin.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QTest>
#include <QToolTip>

#include "app/qt/unit_main.h"
#include "wizard_fixture.h"

namespace {

using app_test::WizardTest;

// The balloon hints are framed in the dark 3D-shadow colour (the palette's Shadow role, the
// darker of the two shadow colours), not the ordinary button shadow (the Dark role).
TEST(BlackSkinStyleSheet, BalloonFrameUsesTheDark3DShadowColour) {
  const QPalette saved = QApplication::palette();
  QPalette palette = saved;
  palette.setColor(QPalette::Dark, QColor(0xA0, 0xA0, 0xA0));
  palette.setColor(QPalette::Shadow, QColor(0x69, 0x69, 0x69));
  QApplication::setPalette(palette);
  const QString sheet = app::BlackSkinStyleSheet();
  QApplication::setPalette(saved);

  const qsizetype tool_tip = sheet.indexOf(QStringLiteral("QToolTip {"));
  ASSERT_GE(tool_tip, 0);
  const QString rule = sheet.mid(tool_tip, sheet.indexOf(QLatin1Char('}'), tool_tip) - tool_tip);
  EXPECT_TRUE(rule.contains(QStringLiteral("border: 1px solid #696969"))) << rule.toStdString();
  EXPECT_FALSE(rule.contains(QStringLiteral("#a0a0a0"))) << rule.toStdString();
}

// A disabled button stays recognisable on the dark bar: its face and its frame stand apart
// from the bar's own colour.
TEST_F(WizardTest, DisabledButtonsStillLookLikeButtons) {
  ASSERT_FALSE(main_->Btn_Previous->isEnabled());
  const QImage face = main_->Btn_Previous->grab().toImage();
  const QColor bar = main_->palette().color(QPalette::Window);
  const auto distance = [](QColor a, QColor b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
           std::abs(a.blue() - b.blue());
  };
  const int middle = face.height() / 2;
  EXPECT_GE(distance(face.pixelColor(0, middle), bar), 60) << "the frame";
  EXPECT_GE(distance(face.pixelColor(4, middle), bar), 45) << "the face";
}

// The balloon's window is cut to its rounded frame: its corners show what lies beneath.
TEST_F(WizardTest, BalloonHintsHaveNoSquareCorners) {
  QToolTip::showText(main_->mapToGlobal(QPoint(100, 100)), QStringLiteral("Etape suivante"),
                     main_.get());
  QWidget* balloon = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&balloon] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
          if (w->inherits("QTipLabel") && w->isVisible()) {
            balloon = w;
          }
        }
        return balloon != nullptr;
      },
      2000));
  const QRegion mask = balloon->mask();
  const QRect r = balloon->rect();
  ASSERT_FALSE(mask.isEmpty());
  for (const QPoint corner : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()}) {
    EXPECT_FALSE(mask.contains(corner)) << corner.x() << "," << corner.y();
  }
  EXPECT_TRUE(mask.contains(r.center()));
  QToolTip::hideText();
}

}  // namespace
