/*
 * Bridges the Qt-free print core to Qt: it measures text with screen font metrics, decodes picture
 * files into PrintImage and turns a PrintImage back into a QImage. InstallPrintServices hands the
 * measurer, the loader and the PDF reader to the core, which then calls them through its own
 * hooks. Both picture directions share two layouts, 8-bit with a palette or 24-bit RGB, whose rows
 * follow each other without padding.
 */
#include "printing/print_services.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <cstring>
#include <memory>

#include "printing/core/print_document.h"
#include "printing/core/text_metrics.h"
#include "printing/pdf_document.h"

namespace printing {
namespace {

struct ScreenDpi {
  double x = 96;
  double y = 96;
};

// Read on the first call and then kept, so a later change of screen or resolution is not seen.
// MeasureTextOnScreen calls this only after finding a QGuiApplication; a first call without a
// screen would fix the 96 dpi default.
const ScreenDpi& Dpi() {
  static const ScreenDpi dpi = [] {
    ScreenDpi d;
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
      d.x = std::max(72.0, screen->logicalDotsPerInchX());
      d.y = std::max(72.0, screen->logicalDotsPerInchY());
    }
    return d;
  }();
  return dpi;
}

}  // namespace

PrintSize MeasureTextOnScreen(const std::string& face, int size, bool bold,
                              const std::string& text) {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    return MeasureWithFontMetrics(size, bold, text);
  }
  QFont font(QString::fromStdString(face));
  font.setPointSize(std::max(1, size));
  font.setWeight(bold ? QFont::Bold : QFont::Normal);
  const QFontMetrics metrics(font);
  const int width = metrics.horizontalAdvance(QString::fromStdString(text));
  const int height = metrics.height() + metrics.leading();
  // Pixels become 0.1 mm at 254 units per inch, and the width gets 3 % extra. At 96 dpi a width of
  // 96 pixels gives 261.62, cut to 261; a height of 16 pixels gives 42.
  return {static_cast<int>(width * 254 / Dpi().x * 1.03), static_cast<int>(height * 254 / Dpi().y)};
}

bool LoadImageWithQt(const std::string& path, PrintImage& image) {
  image = PrintImage();
  QImage loaded;
  if (!loaded.load(QString::fromStdString(path)) || loaded.isNull()) return false;
  image.width = loaded.width();
  image.height = loaded.height();
  if (loaded.format() == QImage::Format_Indexed8) {
    image.bitsPerPixel = 8;
    for (QRgb rgb : loaded.colorTable()) image.palette.push_back(rgb & 0xFFFFFF);
    image.pixels.resize(static_cast<size_t>(image.width) * image.height);
    // Copied row by row because QImage pads scan lines to 4 bytes: 5 pixels take 8 bytes there but
    // 5 in PrintImage.
    for (int y = 0; y < image.height; ++y) {
      std::memcpy(image.pixels.data() + static_cast<size_t>(y) * image.width,
                  loaded.constScanLine(y), static_cast<size_t>(image.width));
    }
    return true;
  }
  if (loaded.hasAlphaChannel()) {
    // Transparent parts show the white paper.
    QImage onWhite(loaded.size(), QImage::Format_RGB32);
    onWhite.fill(Qt::white);
    QPainter painter(&onWhite);
    painter.drawImage(0, 0, loaded);
    painter.end();
    loaded = onWhite;
  }
  const QImage rgb = loaded.convertToFormat(QImage::Format_RGB888);
  image.bitsPerPixel = 24;
  const size_t row = static_cast<size_t>(image.width) * 3;
  image.pixels.resize(row * image.height);
  for (int y = 0; y < image.height; ++y) {
    std::memcpy(image.pixels.data() + row * y, rgb.constScanLine(y), row);
  }
  return true;
}

QImage ToQImage(const PrintImage& image) {
  if (!image.IsLoaded()) return {};
  if (image.bitsPerPixel == 8) {
    // Keeps the row copies below from reading past a pixel buffer shorter than its dimensions
    // demand.
    if (image.pixels.size() < static_cast<size_t>(image.width) * image.height) return {};
    QImage out(image.width, image.height, QImage::Format_Indexed8);
    // Filled up to 256 entries with opaque black, so that every possible pixel byte finds a
    // colour.
    QList<QRgb> table;
    for (uint32_t rgb : image.palette) table.push_back(0xFF000000u | rgb);
    while (table.size() < 256) table.push_back(0xFF000000u);
    out.setColorTable(table);
    for (int y = 0; y < image.height; ++y) {
      std::memcpy(out.scanLine(y), image.pixels.data() + static_cast<size_t>(y) * image.width,
                  static_cast<size_t>(image.width));
    }
    return out;
  }
  const size_t row = static_cast<size_t>(image.width) * 3;
  if (image.pixels.size() < row * image.height) return {};
  QImage out(image.width, image.height, QImage::Format_RGB888);
  for (int y = 0; y < image.height; ++y) {
    std::memcpy(out.scanLine(y), image.pixels.data() + row * y, row);
  }
  return out;
}

void InstallPrintServices() {
  SetScreenTextMeasurer(MeasureTextOnScreen);
  SetImageLoader(LoadImageWithQt);
  SetPdfInfoReader(ReadPdfInfoFromFile);
}

}  // namespace printing
