/*
 * Paints a control off screen: Create opens a painter on a white bitmap, and Draw or StretchDraw
 * copies the result to the target.
 */
#include "ui/framework/bitmap_dc.h"

namespace ui {

bool CBitmapDC::Create(int width, int height) {
  if (m_painter || width <= 0 || height <= 0) return false;
  m_image = QImage(width, height, QImage::Format_RGB32);
  m_image.fill(Qt::white);
  m_painter = std::make_unique<QPainter>(&m_image);
  return true;
}

void CBitmapDC::Release() {
  if (m_painter) m_painter->end();
  m_painter.reset();
  m_image = QImage();
}

void CBitmapDC::Draw(QPainter& target, int x, int y) {
  if (m_image.isNull()) return;
  // The painter is ended so that the image can be read; the begin afterwards resets its pen,
  // brush, font and transform to the defaults.
  if (m_painter) m_painter->end();
  target.drawImage(QPoint(x, y), m_image);
  if (m_painter) m_painter->begin(&m_image);
}

void CBitmapDC::StretchDraw(QPainter& target, const QRect& rect) {
  if (m_image.isNull() || rect.isEmpty()) return;
  if (m_painter) m_painter->end();
  target.drawImage(rect.topLeft(),
                   m_image.scaled(rect.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
  if (m_painter) m_painter->begin(&m_image);
}

}  // namespace ui
