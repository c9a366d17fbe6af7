/*
 * Holds one picture in memory, filled by one of three loaders and then drawn or saved. The loaders
 * drop the present picture first and set the new one last, so a failed load leaves the object
 * empty instead of showing the old picture. Drawing and saving return false in that state.
 */
#include "ui/framework/new_image.h"

#include <QByteArray>
#include <QFileInfo>
#include <QImageReader>

#include "ui/framework/qt_color.h"

namespace ui {

bool CNewImage::LoadScaled(const QString& path, int maxWidth, int maxHeight) {
  Destroy();
  QImageReader reader(path);
  reader.setAutoTransform(true);
  const QImage source = reader.read();
  if (source.isNull() || source.width() <= 0 || source.height() <= 0) return false;
  const double sx = static_cast<double>(maxWidth) / source.width();
  const double sy = static_cast<double>(maxHeight) / source.height();
  // The tighter side decides: 1600 x 1200 into 800 x 800 gives factors 0.5 and 0.67, so 0.5 is
  // used and the result is 800 x 600.
  double scale = 1.0;
  if (sy >= sx && sx <= 1) {
    scale = sx;
  } else if (sy < sx && sy < 1) {
    scale = sy;
  }
  const int w = static_cast<int>(source.width() * scale);
  const int h = static_cast<int>(source.height() * scale);
  // Truncation can bring a thin side to 0: 2000 x 1 into 1000 x 1000 fails here.
  if (w <= 0 || h <= 0) return false;
  QImage picture(w, h, QImage::Format_RGB32);
  picture.fill(Qt::white);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(QRect(0, 0, w, h), source);
  painter.end();
  m_image = picture;
  return true;
}

bool CNewImage::Load(const QString& path) {
  Destroy();
  QImage image;
  if (!image.load(path) || image.width() <= 0 || image.height() <= 0) return false;
  m_image = image;
  return true;
}

bool CNewImage::LoadFromBase64(const std::string& text) {
  Destroy();
  // Without the abort option Qt skips illegal characters; with it, even a line break in the text
  // is an error.
  const auto result = QByteArray::fromBase64Encoding(QByteArray::fromStdString(text),
                                                     QByteArray::AbortOnBase64DecodingErrors);
  if (!result) return false;
  // True does not promise a picture here, so callers need IsNull as well.
  if (result.decoded.isEmpty()) return true;
  QImage image;
  if (!image.loadFromData(result.decoded)) return false;
  m_image = image;
  return true;
}

bool CNewImage::DrawAt(QPainter& painter, int x, int y) const {
  if (IsNull()) return false;
  painter.drawImage(QPoint(x, y), m_image);
  return true;
}

bool CNewImage::DrawStretched(QPainter& painter, platform::COLORREF back, const QRect& rect) const {
  if (IsNull() || rect.isEmpty()) return false;
  // Blending over `back` at the original size removes the alpha before the scaling.
  QImage canvas(m_image.size(), QImage::Format_RGB32);
  canvas.fill(ToQColor(back));
  QPainter p(&canvas);
  p.drawImage(QPoint(0, 0), m_image);
  p.end();
  painter.drawImage(rect.topLeft(),
                    canvas.scaled(rect.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
  return true;
}

bool CNewImage::Save(const QString& path) const {
  if (IsNull()) return false;
  const QString ext = QFileInfo(path).suffix().toLower();
  const char* format = nullptr;
  if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg")) format = "JPEG";
  if (ext == QLatin1String("png")) format = "PNG";
  if (ext == QLatin1String("bmp")) format = "BMP";
  if (!format) return false;
  return m_image.save(path, format, format[0] == 'J' ? 90 : -1);
}

bool ConvertPictureFile(const QString& source, const QString& target, int maxWidth, int maxHeight) {
  CNewImage image;
  // The source is decoded and closed before the save, so both paths may name the same file.
  return image.LoadScaled(source, maxWidth, maxHeight) && image.Save(target);
}

}  // namespace ui
