/*
 * Draws a check box with antialiasing into a transparent image, all measures following from the
 * requested size, with a minimum of 8 pixels.
 */
#include "ui/controls/list_check_images.h"

#include <QPainter>
#include <QPainterPath>

namespace controls {

QImage CheckBoxImage(int state, int size) {
  size = std::max(size, 8);
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  // For size 16 the box is 13 pixels; the frame then starts at 2.0 and is 12 wide, which leaves
  // room for the one pixel pen.
  const int box = size * 13 / 16;
  const QRectF frame((size - box) / 2.0 + 0.5, (size - box) / 2.0 + 0.5, box - 1, box - 1);
  painter.setPen(QPen(QColor(0x70, 0x70, 0x70), 1));
  painter.setBrush(Qt::white);
  painter.drawRoundedRect(frame, 2, 2);
  if (state == 1) {
    QPainterPath tick;
    tick.moveTo(frame.left() + box * 0.2, frame.top() + box * 0.5);
    tick.lineTo(frame.left() + box * 0.42, frame.top() + box * 0.72);
    tick.lineTo(frame.left() + box * 0.8, frame.top() + box * 0.25);
    // The stroke grows with the box but stays at least 1.5 wide: a box of 13 gives about 1.86, a
    // box of 6 gives 1.5.
    painter.setPen(QPen(QColor(0x24, 0x70, 0xAE), std::max(1.5, box / 7.0), Qt::SolidLine,
                        Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(tick);
  } else if (state == 2) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x24, 0x70, 0xAE));
    // A quarter of the box is taken off on each side, so a box of 13 leaves a square of 5.5.
    painter.drawRect(frame.adjusted(box * 0.25, box * 0.25, -box * 0.25, -box * 0.25));
  }
  return image;
}

}  // namespace controls
