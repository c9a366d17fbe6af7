#include "ui/framework/image_table.h"

#include <QIcon>
#include <QPainter>
#include <QPainterPath>

#include "ui/framework/qt_color.h"

namespace ui {
namespace {

// Command image numbers and the breeze icons that show them. The message
// box uses 2, 27, 28, 29 and 30; the period choice of the lists uses 7.
const std::vector<ImageEntry> kCommandImages = {
    {0, "document-new"},
    {1, "document-open"},
    {2, "dialog-information"},
    {3, "document-save"},
    {4, "document-print"},
    {5, "edit-delete"},
    {6, "edit-copy"},
    {7, "view-calendar"},
    {8, "edit-find"},
    {9, "configure"},
    {10, "help-contents"},
    {11, "list-add"},
    {12, "document-edit"},
    {13, "view-refresh"},
    {14, "go-previous"},
    {15, "go-next"},
    {16, "mail-send"},
    {17, "document-export"},
    {18, "document-import"},
    {19, "view-list-details"},
    {20, "office-chart-bar"},
    {21, "folder"},
    {22, "edit-undo"},
    {23, "edit-redo"},
    {24, "lock"},
    {25, "unlock"},
    {26, "view-filter"},
    {27, "user-identity"},
    {28, "dialog-question"},
    {29, "dialog-error"},
    {30, "dialog-warning"},
    {31, "help-about"},
};

const char* const kInlineIcons[] = {"edit-find", "configure", "tablet"};

enum class Kind { Colour, Glyph };

// White glyph on black from the icon's coverage.
QImage GlyphOf(const QImage& icon) {
  QImage out(icon.size(), QImage::Format_RGB32);
  for (int y = 0; y < icon.height(); ++y) {
    for (int x = 0; x < icon.width(); ++x) {
      const int a = qAlpha(icon.pixel(x, y));
      out.setPixel(x, y, qRgb(a, a, a));
    }
  }
  return out;
}

// Icon over white, its empty parts in the key colour.
QImage ColourOf(const QImage& icon) {
  QImage out(icon.size(), QImage::Format_RGB32);
  const QRgb key = ToArgb(platform::kKeyColor);
  for (int y = 0; y < icon.height(); ++y) {
    for (int x = 0; x < icon.width(); ++x) {
      const QRgb p = icon.pixel(x, y);
      const int a = qAlpha(p);
      if (a < 128) {
        out.setPixel(x, y, key);
      } else {
        auto mix = [a](int c) { return (c * a + 255 * (255 - a)) / 255; };
        out.setPixel(x, y, qRgb(mix(qRed(p)), mix(qGreen(p)), mix(qBlue(p))));
      }
    }
  }
  return out;
}

QImage Strip(int cells, Kind kind) {
  QImage strip(cells * kStripCell, kStripCell, QImage::Format_RGB32);
  strip.fill(kind == Kind::Glyph ? QColor(Qt::black) : ToQColor(platform::kKeyColor));
  return strip;
}

void PutCell(QImage& strip, int cell, const QImage& icon, Kind kind) {
  if (icon.isNull()) return;
  QPainter painter(&strip);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.drawImage(QPoint(cell * kStripCell, 0),
                    kind == Kind::Glyph ? GlyphOf(icon) : ColourOf(icon));
}

QImage CommandStrip(int first, int count, Kind kind) {
  QImage strip = Strip(count, kind);
  for (const ImageEntry& entry : kCommandImages) {
    if (entry.number >= first && entry.number < first + count) {
      PutCell(strip, entry.number - first, RenderThemeIcon(entry.icon, kStripCell), kind);
    }
  }
  return strip;
}

// A ring with a chevron pointing left (previous) or right (next).
QImage ArrowGlyph(bool next) {
  QImage icon(kStripCell, kStripCell, QImage::Format_ARGB32);
  icon.fill(Qt::transparent);
  QPainter painter(&icon);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(Qt::white, 2.5));
  painter.drawEllipse(QRectF(2.5, 2.5, 27, 27));
  QPainterPath chevron;
  const double tip = next ? 21 : 11;
  const double back = next ? 13 : 19;
  chevron.moveTo(back, 9);
  chevron.lineTo(tip, 16);
  chevron.lineTo(back, 23);
  painter.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.drawPath(chevron);
  painter.end();
  return icon;
}

}  // namespace

const std::vector<ImageEntry>& CommandImageTable() { return kCommandImages; }

void InitIconTheme() {
  static bool done = false;
  if (done) return;
  done = true;
  QIcon::setThemeSearchPaths({QStringLiteral("/usr/share/icons")});
  QIcon::setThemeName(QStringLiteral("breeze"));
}

QImage RenderThemeIcon(const QString& name, int size) {
  InitIconTheme();
  if (!QIcon::hasThemeIcon(name)) return {};
  const QIcon icon = QIcon::fromTheme(name);
  const QPixmap pixmap = icon.pixmap(QSize(size, size));
  if (pixmap.isNull()) return {};
  QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
  if (image.size() != QSize(size, size)) {
    image = image.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }
  return image;
}

QImage LoadBitmapResource(unsigned id) {
  switch (id) {
    case kBmpInlineIcons: {
      QImage strip = Strip(3, Kind::Glyph);
      for (int i = 0; i < 3; ++i) {
        PutCell(strip, i, RenderThemeIcon(kInlineIcons[i], kStripCell), Kind::Glyph);
      }
      return strip;
    }
    case kBmpArrows: {
      QImage strip = Strip(2, Kind::Glyph);
      PutCell(strip, 0, ArrowGlyph(false), Kind::Glyph);
      PutCell(strip, 1, ArrowGlyph(true), Kind::Glyph);
      return strip;
    }
    // The UI style 2 variants (resource-id table entries 17 to 20) show the
    // same pictures.
    case kBmpCommandsLight:
    case 24697:
      return CommandStrip(0, 64, Kind::Colour);
    case kBmpCommandsLight2:
    case 24699:
      return CommandStrip(64, kCommandImageCount - 64, Kind::Colour);
    case kBmpCommandsDark:
    case 24696:
      return CommandStrip(0, 64, Kind::Glyph);
    case kBmpCommandsDark2:
    case 24698:
      return CommandStrip(64, kCommandImageCount - 64, Kind::Glyph);
    default:
      return {};
  }
}

}  // namespace ui
