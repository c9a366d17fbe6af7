#pragma once
// Conversions between COLORREF values and Qt colours.

#include <QColor>

#include "platform/colorref.h"

namespace ui {

inline QColor ToQColor(platform::COLORREF c) {
  return QColor(platform::RedOf(c), platform::GreenOf(c), platform::BlueOf(c));
}

inline platform::COLORREF ToColorRef(QColor c) {
  return platform::MakeRgb(c.red(), c.green(), c.blue());
}

// COLORREF of an image pixel (alpha ignored).
inline platform::COLORREF ToColorRef(unsigned argb) {
  return platform::MakeRgb((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
}

// Opaque ARGB pixel value of a COLORREF.
inline unsigned ToArgb(platform::COLORREF c) {
  return 0xFF000000u | (static_cast<unsigned>(platform::RedOf(c)) << 16) |
         (static_cast<unsigned>(platform::GreenOf(c)) << 8) |
         static_cast<unsigned>(platform::BlueOf(c));
}

}  // namespace ui
