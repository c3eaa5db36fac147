/*
 * Paints two one-pixel rows across the widget's width: a gradient from the end colour to the
 * middle colour at the centre and back again, then a translucent white row below it.
 */
#include "app/qt/gradient_separator.h"

#include <QLinearGradient>
#include <QPainter>

#include "app/qt/skin.h"

namespace app {

TGradientSeparator::TGradientSeparator(QWidget* parent) : QWidget(parent) {}

void TGradientSeparator::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QLinearGradient gradient(0, 0, width(), 0);
  gradient.setColorAt(0.0, ToQColor(kSeparatorEnd));
  gradient.setColorAt(0.5, ToQColor(kSeparatorMiddle));
  gradient.setColorAt(1.0, ToQColor(kSeparatorEnd));
  painter.fillRect(QRect(0, 0, width(), 1), gradient);
  painter.fillRect(QRect(0, 1, width(), 1), QColor(255, 255, 255, 180));
}

}  // namespace app
