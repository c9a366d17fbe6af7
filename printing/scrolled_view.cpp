/*
 * Helpers for views with a vertical scroll bar at the right edge: they place it, compute the area
 * beside it and render the view's drawing into an image.
 */
#include "printing/scrolled_view.h"

#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QWidget>

namespace printing {

QRect ClientBesideScrollBar(const QWidget* view, const QScrollBar* bar) {
  QRect client = view->rect();
  // QRect::right is inclusive: 200 pixels with a 16-pixel bar go from 199 to 183, leaving 184.
  if (bar->isVisibleTo(view)) client.setRight(client.right() - bar->width());
  return client;
}

void PlaceScrollBarAtRight(const QWidget* view, QScrollBar* bar) {
  const int extent = view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
  bar->setGeometry(view->width() - extent, 0, extent, view->height());
}

QImage RenderViewImage(const QWidget* view, const std::function<void(QPainter&)>& draw) {
  QImage image(view->size(), QImage::Format_RGB32);
  image.fill(Qt::black);
  QPainter painter(&image);
  draw(painter);
  return image;
}

}  // namespace printing
