#pragma once

#include <QImage>
#include <QRect>
#include <functional>

class QPainter;
class QScrollBar;
class QWidget;

namespace printing {

// The area of `view` left of its vertical scroll bar `bar` (all of it while the bar is hidden).
QRect ClientBesideScrollBar(const QWidget* view, const QScrollBar* bar);

// Places the vertical scroll bar `bar` along the right edge of `view`, at the style's width.
void PlaceScrollBarAtRight(const QWidget* view, QScrollBar* bar);

// Renders `view` off screen: an image of its size on black, painted by `draw`.
QImage RenderViewImage(const QWidget* view, const std::function<void(QPainter&)>& draw);

}  // namespace printing
