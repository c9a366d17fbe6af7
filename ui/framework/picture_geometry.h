#pragma once
// Fitting and placing a picture in a rectangle.

#include <QRect>
#include <QSize>

namespace ui {

// Alignment flags of AlignRect (the values of the draw-text flags).
inline constexpr unsigned kAlignHCenter = 1;
inline constexpr unsigned kAlignRight = 2;
inline constexpr unsigned kAlignVCenter = 4;
inline constexpr unsigned kAlignBottom = 8;

// width x height scaled by min(maxW / width, maxH / height) and truncated,
// so a picture grows or shrinks to fit; (0, 0) when a side is 0.
QSize FitSize(int width, int height, int maxWidth, int maxHeight);

// A width x height rectangle placed in `rect` by `flags`; a side that does
// not fit stays at the rectangle's left or top edge.
QRect AlignRect(unsigned flags, int width, int height, const QRect& rect);

}  // namespace ui
