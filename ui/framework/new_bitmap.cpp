/*
 * Loads, recolours, scales and draws bitmaps whose transparent areas are marked by a key colour
 * instead of alpha. The held image is either null or Format_RGB32, and the pixel loops depend on
 * that because they read each row as QRgb values. Keyed pixels become real alpha at drawing time,
 * through KeyedToAlpha. Scaling first swaps the key for alpha or another colour, since smoothing
 * would mix it into neighbouring pixels. CreateThemedBitmap joins the loading and colouring steps,
 * choosing strips and glyph colours from the background's luminance.
 */
#include "ui/framework/new_bitmap.h"

#include <algorithm>

#include "ui/framework/image_table.h"
#include "ui/framework/look.h"
#include "ui/framework/qt_color.h"

namespace ui {
namespace {

QImage Scaled(const QImage& image, int w, int h, bool smooth) {
  return image.scaled(w, h, Qt::IgnoreAspectRatio,
                      smooth ? Qt::SmoothTransformation : Qt::FastTransformation);
}

// Needs a 32-bit image. The match is exact, so colours even slightly off, such as smoothed edges,
// stay as they are.
void ReplaceInPlace(QImage& image, COLORREF from, COLORREF to) {
  const QRgb a = ToArgb(from);
  const QRgb b = ToArgb(to);
  for (int y = 0; y < image.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      // The top byte is forced to opaque so that stored alpha does not affect the comparison.
      if ((row[x] | 0xFF000000u) == a) row[x] = b;
    }
  }
}

}  // namespace

QImage KeyedToAlpha(const QImage& image, COLORREF key) {
  QImage out = image.convertToFormat(QImage::Format_ARGB32);
  const QRgb k = ToArgb(key);
  for (int y = 0; y < out.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) {
      // Zero is fully transparent, with no key colour left to bleed into later smoothing.
      if ((row[x] | 0xFF000000u) == k) row[x] = 0;
    }
  }
  return out;
}

// Keying comes before scaling: smoothing then yields partly transparent edges, where the other
// order would leave a fringe of blended key colour.
QImage ScaledKeyed(const QImage& image, COLORREF key, int w, int h) {
  return Scaled(KeyedToAlpha(image, key), w, h, true);
}

QImage ReplaceKey(const QImage& image, COLORREF key, COLORREF fill) {
  QImage out = image.convertToFormat(QImage::Format_RGB32);
  ReplaceInPlace(out, key, fill);
  return out;
}

COLORREF PixelColor(const QImage& image, int x, int y) {
  // A null image or a point outside gives 0, which callers cannot tell from black.
  if (!image.valid(x, y)) return 0;
  return ToColorRef(static_cast<unsigned>(image.pixel(x, y)));
}

void CNewBitmapX::SetImage(const QImage& image) {
  m_image = image.isNull() ? QImage() : image.convertToFormat(QImage::Format_RGB32);
}

void CNewBitmapX::Clear() {
  m_image = QImage();
  m_nId = 0;
}

// On failure the previous image and id stay in place.
bool CNewBitmapX::LoadBitmap(unsigned id) {
  QImage image = LoadBitmapResource(id);
  if (image.isNull()) return false;
  SetImage(image);
  m_nId = id;
  return true;
}

QSize CNewBitmapX::GetSize() const { return IsNull() ? QSize(0, 0) : m_image.size(); }

bool CNewBitmapX::DrawStretched(QPainter& painter, const QRect& rect) const {
  if (IsNull() || rect.isEmpty()) return false;
  painter.drawImage(rect.topLeft(), Scaled(m_image, rect.width(), rect.height(), false));
  return true;
}

bool CNewBitmapX::DrawStretchedSmooth(QPainter& painter, const QRect& rect) const {
  if (IsNull() || rect.isEmpty()) return false;
  painter.drawImage(rect.topLeft(), Scaled(m_image, rect.width(), rect.height(), true));
  return true;
}

bool CNewBitmapX::DrawStretchedKeyed(QPainter& painter, const QRect& rect) const {
  if (IsNull() || rect.isEmpty()) return false;
  painter.drawImage(rect.topLeft(),
                    ScaledKeyed(m_image, platform::kKeyColor, rect.width(), rect.height()));
  return true;
}

bool CNewBitmapX::Draw(QPainter& painter, COLORREF transparent, int x, int y) const {
  if (IsNull()) return false;
  // A transparent value of 0 means no keying, so black cannot serve as the key here or in CopyTo.
  painter.drawImage(QPoint(x, y), transparent != 0 ? KeyedToAlpha(m_image, transparent) : m_image);
  return true;
}

bool CNewBitmapX::CopyTo(CNewBitmapX& target, COLORREF transparent, int sx, int sy, int w, int h,
                         int tx, int ty) const {
  if (IsNull() || target.IsNull()) return false;
  QRect part(0, 0, m_image.width(), m_image.height());
  // The requested part counts just when its size is positive and no larger than the image. Asking
  // for 32 x 32 from a 16 x 16 bitmap copies the whole bitmap, and sx and sy are ignored.
  if (w > 0 && h > 0 && m_image.width() >= w && m_image.height() >= h) part = QRect(sx, sy, w, h);
  QImage piece = m_image.copy(part);
  if (transparent != 0) piece = KeyedToAlpha(piece, transparent);
  QPainter painter(&target.m_image);
  painter.drawImage(QPoint(tx, ty), piece);
  return true;
}

bool CNewBitmapX::CopyPart(CNewBitmapX& target, const QRect& source, int tx, int ty) const {
  if (IsNull() || source.isEmpty()) return false;
  // An empty target is created at the size of the part, so the offsets are reset to 0 to make it
  // fit exactly.
  if (target.IsNull()) {
    target.m_image = QImage(source.size(), QImage::Format_RGB32);
    target.m_image.fill(Qt::black);
    tx = ty = 0;
  }
  QPainter painter(&target.m_image);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.drawImage(QPoint(tx, ty), m_image.copy(source));
  return true;
}

// The key is swapped for aux during smoothing, so edges blend towards aux. Pixels that are exactly
// aux afterwards become the key again, including any that had that colour in the source. The
// canvas is drawn opaque, key pixels included, which is how ScaleTo keeps a keyed image.
bool CNewBitmapX::DrawStretchedTransparent(QPainter& painter, COLORREF aux,
                                           const QRect& rect) const {
  if (IsNull() || rect.isEmpty()) return false;
  QImage canvas = ReplaceKey(m_image, platform::kKeyColor, aux);
  canvas = Scaled(canvas, rect.width(), rect.height(), true);
  ReplaceInPlace(canvas, aux, platform::kKeyColor);
  painter.drawImage(rect.topLeft(), canvas);
  return true;
}

// Maps each pixel through its grey level, so the original hues are lost and key-coloured pixels
// are recoloured too.
bool CNewBitmapX::Colorize(COLORREF dark, COLORREF light) {
  if (IsNull()) return false;
  for (int y = 0; y < m_image.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(m_image.scanLine(y));
    for (int x = 0; x < m_image.width(); ++x) {
      const int grey = platform::GreyLevel(ToColorRef(static_cast<unsigned>(row[x])));
      row[x] = ToArgb(platform::ColorizeGrey(grey, dark, light));
    }
  }
  return true;
}

// Joins the bitmaps from left to right. The first must load, while later ones that fail are
// skipped without a gap. The first also sets the height: parts of 20 x 16 and 30 x 12 give a 50 x
// 16 strip with four rows of key colour under the second.
bool CNewBitmapX::LoadStrip(const std::vector<unsigned>& ids) {
  if (ids.empty()) return false;
  std::vector<QImage> parts;
  int width = 0;
  for (unsigned id : ids) {
    QImage part = LoadBitmapResource(id);
    if (part.isNull()) {
      if (parts.empty()) return false;
      continue;
    }
    width += part.width();
    parts.push_back(part);
  }
  QImage strip(width, parts.front().height(), QImage::Format_RGB32);
  strip.fill(ToQColor(platform::kKeyColor));
  QPainter painter(&strip);
  int x = 0;
  for (const QImage& part : parts) {
    painter.drawImage(QPoint(x, 0), part);
    x += part.width();
  }
  // Painting has to end before the strip is assigned, as QImage data is shared on copy.
  painter.end();
  m_image = strip;
  m_nId = ids.front();
  return true;
}

bool CNewBitmapX::LoadStripColorized(const std::vector<unsigned>& ids, COLORREF dark,
                                     COLORREF light) {
  return LoadStrip(ids) && Colorize(dark, light);
}

bool CNewBitmapX::LoadColorized(unsigned id, COLORREF background, COLORREF glyph) {
  m_nId = id;
  // The light strip is loaded without colouring, so the caller's glyph has no effect here.
  if (id == kStripLight) return CreateThemedBitmap(id, background, 1);
  if (id == kStripDark) return CreateThemedBitmap(id, background, glyph);
  if (!LoadBitmap(id)) return false;
  return Colorize(background, glyph);
}

// A negative side is derived from the other by aspect ratio: 32 x 16 with w 64 and h -1 becomes 64
// x 32. Zero sides fail, and so does a derived side that truncates to 0, such as w 1 with h -1.
bool CNewBitmapX::ScaleTo(COLORREF aux, int w, int h) {
  if (IsNull() || m_image.width() == 0 || m_image.height() == 0) return false;
  const double width = m_image.width();
  const double height = m_image.height();
  if (w > 0 && h < 0) h = static_cast<int>(w / width * height);
  if (w <= 0 && h < 1) return false;
  if (w < 0 && h > 0) w = static_cast<int>(h / height * width);
  if (w <= 0 || h <= 0) return false;
  QImage scaled(w, h, QImage::Format_RGB32);
  scaled.fill(ToQColor(aux));
  QPainter painter(&scaled);
  DrawStretchedTransparent(painter, aux, QRect(0, 0, w, h));
  painter.end();
  m_image = scaled;
  return true;
}

bool CNewBitmapX::StretchTo(int w, int h) {
  if (IsNull() || w == 0 || h == 0) return false;
  // Doubles keep the ratio from truncating in the divisions below.
  const double width = m_image.width();
  const double height = m_image.height();
  if (h < 0) h = static_cast<int>(w / width * height);
  if (w < 0) w = static_cast<int>(h / height * width);
  if (w <= 0 || h <= 0) return false;
  // The top-left pixel tells whether the bitmap is keyed, and must be read before the key is
  // replaced by white.
  const bool keyed = PixelColor(m_image, 0, 0) == platform::kKeyColor;
  m_image = Scaled(ReplaceKey(m_image, platform::kKeyColor, 0xFFFFFF), w, h, true)
                .convertToFormat(QImage::Format_RGB32);
  // Pure white inside the picture turns into the key as well.
  if (keyed) ReplaceColor(0xFFFFFF, platform::kKeyColor);
  return true;
}

// Leaves no alpha in the image; the pixels become transparent when a keyed drawing method is used.
bool CNewBitmapX::MakeColorTransparent(COLORREF color) {
  return ReplaceColor(color, platform::kKeyColor);
}

bool CNewBitmapX::ReplaceColor(COLORREF oldColor, COLORREF newColor) {
  if (IsNull()) return false;
  ReplaceInPlace(m_image, oldColor, newColor);
  return true;
}

// Treats the bitmap as a mask: white takes the new colour, black becomes white, and greys blend
// between. Key areas are turned white first and so take the new colour too.
bool CNewBitmapX::RecolorGlyph(COLORREF color) {
  if (IsNull()) return false;
  m_image = ReplaceKey(m_image, platform::kKeyColor, 0xFFFFFF);
  for (int y = 0; y < m_image.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(m_image.scanLine(y));
    for (int x = 0; x < m_image.width(); ++x) {
      const int g = platform::GreyLevel(ToColorRef(static_cast<unsigned>(row[x])));
      COLORREF out;
      if (g == 0) {
        out = 0xFFFFFF;
      } else if (g == 255) {
        out = color;
      } else {
        const double r = g / 255.0;
        // For grey 51, r is 0.2, so a channel of 100 becomes 100 * 0.2 + 255 * 0.8 = 224.
        auto mix = [r](int c) { return std::min(255, static_cast<int>(c * r + 255 * (1 - r))); };
        out = platform::MakeRgb(mix(platform::RedOf(color)), mix(platform::GreenOf(color)),
                                mix(platform::BlueOf(color)));
      }
      row[x] = ToArgb(out);
    }
  }
  return true;
}

// Any id other than kStripDark gets the light pair. Order matters, as LoadStrip takes the height
// from the first entry.
std::vector<unsigned> CNewBitmapX::StripParts(unsigned pseudoId) {
  const bool style2 = GetUiStyle(6) == 2;
  if (pseudoId == kStripDark) {
    if (style2)
      return {static_cast<unsigned>(GetUiResourceId(19)),
              static_cast<unsigned>(GetUiResourceId(20))};
    return {24671, 24692};
  }
  if (style2)
    return {static_cast<unsigned>(GetUiResourceId(17)), static_cast<unsigned>(GetUiResourceId(18))};
  return {24676, 24693};
}

bool CNewBitmapX::CreateThemedBitmap(unsigned id, COLORREF back, COLORREF glyph) {
  m_nId = id;
  const int y = platform::Luminance(back);
  // The value 1 asks for an automatic glyph colour, so it cannot be used as a real colour.
  if (glyph == 1) glyph = y < 231 ? 0xFFFFFF : GetSchemeColor(35);
  // A background of luminance 100 takes the dark strip, one of 200 the light strip, though both
  // get a white automatic glyph.
  if (id == kStripAuto) id = y < 129 ? kStripDark : kStripLight;
  if (id == kStripDark) {
    const bool ok = LoadStripColorized(StripParts(kStripDark), back, glyph);
    // LoadStrip stored the id of its first part; this puts the strip's own id back.
    m_nId = id;
    return ok;
  }
  if (id == kStripLight) {
    const bool ok = LoadStrip(StripParts(kStripLight));
    m_nId = id;
    return ok;
  }
  if (!LoadBitmap(id)) return false;
  const int w = m_image.width();
  const int h = m_image.height();
  // A bitmap twice as wide as high, with black at the top of its middle column, holds two square
  // versions. For 32 x 16 the test pixel is (16, 0): the left half is used unchanged, the right
  // half is coloured.
  if (w == 2 * h && PixelColor(m_image, w / 2, 0) == 0) {
    if (GetUiStyle(6) < 1 || back == 0xFFFFFF) {
      m_image = m_image.copy(0, 0, w / 2, h);
    } else {
      m_image = m_image.copy(w / 2, 0, w - w / 2, h);
      Colorize(back, glyph);
    }
    return true;
  }
  // For a single picture, a black corner marks it as one to be coloured; others keep their own
  // colours.
  if (PixelColor(m_image, 0, 0) == 0) Colorize(back, glyph);
  return true;
}

}  // namespace ui
