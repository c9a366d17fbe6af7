/*
 * Supplies the dialog font face, size scaling, a gradient painter and a shared print header line.
 * The scaling rules take the dots per inch as an argument, and their short forms pass 96. There
 * the scale is 1.0, so font sizes change only through their minimum and control sizes not at all.
 * The face and the header line live in function statics that last until the program ends.
 */
#include "ui/framework/ui_metrics.h"

#include <QFontDatabase>
#include <QPainter>
#include <algorithm>

#include "ui/framework/look.h"
#include "ui/framework/qt_color.h"

namespace ui {
namespace {
constexpr int kQtDpi = 96;  // device-independent pixels
}

QString GetDialogFontName() {
  static QString name;
  // The fallback is not empty, so the lookup runs once and the face then stays fixed.
  if (name.isEmpty()) {
    name = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    if (name.isEmpty()) name = QStringLiteral("Liberation Sans");
  }
  return name;
}

int WindowsVersionCodeFor(int major, int minor) {
  if (major < 5 || (major == 5 && minor == 0)) return 4;
  if (major == 5) return 5;
  if (major == 6) return minor == 0 ? 6 : minor == 1 ? 7 : 8;
  return 10;
}

int GetWindowsVersionCode() { return WindowsVersionCodeFor(10, 0); }

double ScreenScaleAt(int dpi, double lo, double hi) { return std::clamp(dpi / 96.0, lo, hi); }

int ScaleFontSizeForDpiOptionAt(int size, int dpi) {
  if (GetUiStyle(10) == 0) return size;
  const double scale = ScreenScaleAt(dpi, 1.0, 1.5);
  // Adding 0.5 before the cast rounds: 12 at 120 dpi gives 12 / 1.25 + 0.5 = 10.1, so 10.
  return std::max(8, static_cast<int>(size / scale + 0.5));
}
int ScaleFontSizeForDpiOption(int size) { return ScaleFontSizeForDpiOptionAt(size, kQtDpi); }

int ScaleFontSizeForDpiAt(int size, int minimum, int dpi) {
  const double scale = ScreenScaleAt(dpi, 1.0, 1.5);
  return std::max(minimum, static_cast<int>(size / scale + 0.5));
}
int ScaleFontSizeForDpi(int size, int minimum) {
  return ScaleFontSizeForDpiAt(size, minimum, kQtDpi);
}

QSize ScaleSizeForHighDpiAt(int width, int height, int dpi) {
  const double scale = ScreenScaleAt(dpi, 1.0, 2.0);
  // 120 dpi is exactly 1.25 and changes nothing; 144 dpi gives 1.5, so 15 becomes 22.
  if (scale <= 1.25) return {width, height};
  return {std::max(width, static_cast<int>(width * scale)),
          std::max(height, static_cast<int>(height * scale))};
}
QSize ScaleSizeForHighDpi(int width, int height) {
  return ScaleSizeForHighDpiAt(width, height, kQtDpi);
}
int ScaleForHighDpi(int value) { return ScaleSizeForHighDpi(value, value).width(); }

void DrawVerticalGradient(QPainter& painter, COLORREF top, COLORREF bottom, const QRect& rect) {
  const int height = rect.height();
  painter.save();
  for (int k = 0; k < height; ++k) {
    const QColor c = ToQColor(platform::GradientRowColor(top, bottom, k, height));
    painter.fillRect(QRect(rect.left(), rect.top() + k, rect.width(), 1), c);
  }
  painter.restore();
}

std::string& GetPrintHeaderLine() {
  static std::string line;
  return line;
}

}  // namespace ui
