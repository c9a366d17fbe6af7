#include "ui/controls/cell_text_fit.h"

#include <QFontMetrics>
#include <algorithm>

namespace controls {

FittedLine FitLineIntoWidth(const QFont& font, const QString& text, int width, bool keepWhole) {
  FittedLine line{font, text};
  if (QFontMetrics(font).horizontalAdvance(text) <= width) return line;
  if (!keepWhole) {
    line.text = QFontMetrics(font).elidedText(text, Qt::ElideRight, std::max(width, 0));
    return line;
  }
  // The font is sized in pixels or in points; either shrinks one step at a
  // time down to three fifths, the smallest that still reads well.
  const bool pixels = font.pixelSize() > 0;
  const double size = pixels ? font.pixelSize() : font.pointSizeF();
  if (size <= 0) return line;
  const double smallest = size * 3 / 5;
  for (double next = size - (pixels ? 1 : 0.5); next >= smallest; next -= pixels ? 1 : 0.5) {
    if (pixels) {
      line.font.setPixelSize(static_cast<int>(next));
    } else {
      line.font.setPointSizeF(next);
    }
    if (QFontMetrics(line.font).horizontalAdvance(text) <= width) break;
  }
  return line;
}

}  // namespace controls
