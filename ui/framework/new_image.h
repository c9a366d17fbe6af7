#pragma once
// `CNewImage`: a picture loaded from a file (JPEG, PNG, BMP and whatever else
// Qt reads) or from Base64 text, scaled to fit, drawn and saved.

#include <QImage>
#include <QPainter>
#include <QRect>
#include <QString>
#include <string>

#include "platform/colorref.h"

namespace ui {

class CNewImage {
 public:
  bool IsNull() const { return m_image.isNull(); }
  const QImage& Image() const { return m_image; }
  void Destroy() { m_image = QImage(); }

  // Loads `path` shrunk (never enlarged) to fit max width x max height, over
  // white. False when the file is no picture or has no size.
  bool LoadScaled(const QString& path, int maxWidth, int maxHeight);
  // Loads `path` as it is (alpha kept). False when the file is no picture.
  bool Load(const QString& path);
  // Loads a picture from Base64 text. An empty decoded text gives true and
  // no picture; text that is not Base64 or bytes that are no picture give
  // false.
  bool LoadFromBase64(const std::string& text);
  // Draws the picture unscaled at (x, y).
  bool DrawAt(QPainter& painter, int x, int y) const;
  // Draws the picture over `back` smoothly stretched into `rect`.
  bool DrawStretched(QPainter& painter, platform::COLORREF back, const QRect& rect) const;
  // Saves the picture; the format follows the extension (jpg, jpeg, png,
  // bmp). False for an unknown extension or a failed write.
  bool Save(const QString& path) const;

 private:
  QImage m_image;
};

// LoadScaled of `source`, then Save to `target`; true when the save succeeds.
bool ConvertPictureFile(const QString& source, const QString& target, int maxWidth, int maxHeight);

}  // namespace ui
