/*
 * Paints the caption twice with the same flags: the shadow colour first, then the label's colour
 * on top, so only the shadow's lower-right fringe stays visible.
 */
#include "app/qt/smooth_label.h"

#include <QPainter>

#include "app/qt/skin.h"

namespace app {

TSmoothLabel::TSmoothLabel(const QString& caption, const QColor& colour, QWidget* parent)
    : QWidget(parent), caption_(caption), colour_(colour) {
  setAccessibleName(caption);
}

void TSmoothLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.setFont(font());
  const int flags = Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop;
  painter.setPen(ToQColor(kSmoothLabelShadow));
  // Both rectangles are one pixel narrower than the widget, so the two copies wrap at the same
  // words.
  painter.drawText(rect().adjusted(1, 1, 0, 0), flags, caption_);
  painter.setPen(colour_);
  painter.drawText(rect().adjusted(0, 0, -1, -1), flags, caption_);
}

}  // namespace app
