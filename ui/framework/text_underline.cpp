#include "ui/framework/text_underline.h"

#include <QFontMetrics>
#include <QImage>
#include <algorithm>
#include <vector>

namespace ui {

int UnderlineOffset(const QFont& font) {
  const QFontMetrics metrics(font);
  return std::max({1, metrics.underlinePos(), metrics.descent()});
}

int UnderlineThickness(const QFont& font) { return std::max(1, QFontMetrics(font).lineWidth()); }

void DrawUnderlineAroundInk(QPainter& painter, const QFont& font, const QString& text,
                            QPoint baseline, int offset) {
  QFont plain = font;
  plain.setUnderline(false);
  const QFontMetrics metrics(plain);
  const int width = metrics.horizontalAdvance(text);
  if (width <= 0) return;
  const int thickness = UnderlineThickness(plain);
  // The text's ink on the line's rows and the row below them, with a pixel to spare on either
  // side of every ink column. The row above is left out: the round letters' faint overshoot
  // below the baseline would break the line under every "e" and "s".
  constexpr int kHalo = 1;
  constexpr int kFaint = 32;  // alpha of antialiasing too faint to count as ink
  const int top = offset;
  const int rows = thickness + kHalo;
  QImage ink(width + 2 * kHalo, rows, QImage::Format_ARGB32_Premultiplied);
  ink.fill(Qt::transparent);
  {
    QPainter inkPainter(&ink);
    inkPainter.setFont(plain);
    inkPainter.setPen(Qt::black);
    inkPainter.drawText(QPoint(kHalo, -top), text);
  }
  std::vector<char> blocked(static_cast<size_t>(width), 0);
  for (int y = 0; y < rows; ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(ink.constScanLine(y));
    for (int x = 0; x < ink.width(); ++x) {
      if (qAlpha(line[x]) < kFaint) continue;
      // Image column x is text column x - kHalo; block it and its neighbours.
      for (int b = x - 2 * kHalo; b <= x; ++b) {
        if (b >= 0 && b < width) blocked[static_cast<size_t>(b)] = 1;
      }
    }
  }
  const QColor color = painter.pen().color();
  for (int x = 0; x < width;) {
    if (blocked[static_cast<size_t>(x)]) {
      ++x;
      continue;
    }
    int end = x;
    while (end < width && !blocked[static_cast<size_t>(end)]) ++end;
    painter.fillRect(QRect(baseline.x() + x, baseline.y() + offset, end - x, thickness), color);
    x = end;
  }
}

}  // namespace ui
