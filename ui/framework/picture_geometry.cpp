/*
 * Computes the size of a picture fitted to a limit and its place inside a rectangle.
 */
#include "ui/framework/picture_geometry.h"

#include <algorithm>

namespace ui {

QSize FitSize(int width, int height, int maxWidth, int maxHeight) {
  if (width == 0 || height == 0) return {0, 0};
  // For 400 x 200 into 100 x 100 the factors are 0.25 and 0.5; the smaller one gives 100 x 50.
  const double f =
      std::min(static_cast<double>(maxWidth) / width, static_cast<double>(maxHeight) / height);
  return {static_cast<int>(width * f), static_cast<int>(height * f)};
}

QRect AlignRect(unsigned flags, int width, int height, const QRect& rect) {
  int x = rect.left();
  int y = rect.top();
  const int spareX = rect.width() - width;
  const int spareY = rect.height() - height;
  if (spareX > 0) {
    // Right wins when both horizontal flags are set, as bottom does below; centring a spare of 5
    // moves by 2.
    if (flags & kAlignRight) {
      x += spareX;
    } else if (flags & kAlignHCenter) {
      x += spareX / 2;
    }
  }
  if (spareY > 0) {
    if (flags & kAlignBottom) {
      y += spareY;
    } else if (flags & kAlignVCenter) {
      y += spareY / 2;
    }
  }
  return {x, y, width, height};
}

}  // namespace ui
