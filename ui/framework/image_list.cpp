/*
 * Keeps equally sized images cut from a strip, fills such lists from bitmap resources and draws
 * their images. A list must be created with a cell size before AddMasked can cut anything; the
 * loaders empty the list, prepare the bitmap, then create and fill it. The drawing helpers go
 * through GetImage, whose null image stands for a bad index.
 */
#include "ui/framework/image_list.h"

#include "ui/framework/new_bitmap.h"
#include "ui/framework/qt_color.h"

namespace ui {

void CNewImageList::Create(int w, int h) {
  m_images.clear();
  m_size = QSize(w, h);
  m_bCreated = true;
}

void CNewImageList::DeleteImageList() {
  m_images.clear();
  m_size = QSize();
  m_bCreated = false;
}

// Appends the cells from left to right and returns how many were added. A remainder narrower than
// a cell is left out: a strip 70 wide with cells of 32 gives two images.
int CNewImageList::AddMasked(const QImage& strip, COLORREF mask) {
  if (!m_bCreated || strip.isNull() || m_size.width() <= 0 || m_size.height() <= 0) return 0;
  const QImage keyed = KeyedToAlpha(strip, mask);
  int added = 0;
  for (int x = 0; x + m_size.width() <= keyed.width(); x += m_size.width()) {
    QImage cell(m_size, QImage::Format_ARGB32);
    cell.fill(Qt::transparent);
    QPainter painter(&cell);
    // Source mode copies the alpha values as they are instead of blending them with the cell.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPoint(0, 0), keyed.copy(x, 0, m_size.width(), m_size.height()));
    painter.end();
    m_images.push_back(cell);
    ++added;
  }
  return added;
}

QImage CNewImageList::GetImage(int index) const {
  if (index < 0 || index >= GetImageCount()) return {};
  return m_images[static_cast<size_t>(index)];
}

bool CNewImageList::Draw(QPainter& painter, int index, int x, int y) const {
  const QImage image = GetImage(index);
  if (image.isNull()) return false;
  painter.drawImage(QPoint(x, y), image);
  return true;
}

namespace {

bool FillList(CNewImageList& list, CNewBitmapX& bitmap, COLORREF back, int size) {
  // A negative size means the bitmap's own height, which needs no scaling. The cells are square,
  // so a strip of 96 by 32 holds three images.
  if (size < 0 || size == bitmap.GetSize().height()) {
    size = bitmap.GetSize().height();
    bitmap.MakeColorTransparent(back);
  } else if (!bitmap.ScaleTo(back, -1, size)) {
    return false;
  }
  if (size <= 0) return false;
  list.Create(size, size);
  list.AddMasked(bitmap.Image(), platform::kKeyColor);
  return true;
}

}  // namespace

bool LoadImageListFromBitmap(CNewImageList& list, unsigned id, COLORREF back, COLORREF glyph,
                             int size) {
  // Emptied before loading, so a failed load leaves no images of the former bitmap behind.
  list.DeleteImageList();
  CNewBitmapX bitmap;
  if (!bitmap.LoadColorized(id, back, glyph)) return false;
  return FillList(list, bitmap, back, size);
}

bool LoadThemedImageList(CNewImageList& list, unsigned id, COLORREF back, int size) {
  list.DeleteImageList();
  CNewBitmapX bitmap;
  if (!bitmap.CreateThemedBitmap(id, back, 1)) return false;
  const int height = bitmap.GetSize().height();
  if (size < 0) size = height;
  // Reached with 0 when the caller asks for it or when the bitmap itself has no height; either way
  // there is no cell to cut.
  if (size == 0) return false;
  if (size != height && !bitmap.ScaleTo(back, -1, size)) return false;
  list.Create(size, size);
  list.AddMasked(bitmap.Image(), platform::kKeyColor);
  return true;
}

QSize GetImageListImageSize(const CNewImageList& list) {
  const QImage first = list.GetImage(0);
  return first.isNull() ? QSize(0, 0) : first.size();
}

void AddBitmapToImageList(CNewImageList& list, const CNewBitmapX& bitmap) {
  if (bitmap.IsNull()) return;
  // The first bitmap fixes the cell size. After one of 16 by 16, a bitmap 32 wide adds two images
  // and one 12 wide adds none.
  if (!list.Exists()) list.Create(bitmap.GetSize().width(), bitmap.GetSize().height());
  list.AddMasked(bitmap.Image(), platform::kKeyColor);
}

void DrawImageListImage(const CNewImageList& list, QPainter& painter, int index, COLORREF back,
                        int size, int x, int y) {
  const QImage image = list.GetImage(index);
  if (image.isNull() || size <= 0) return;
  // The image is laid on the back colour at its own size and then scaled, so smoothed edges blend
  // into that colour. The result is an opaque square that covers what was there, and an image that
  // is not square is stretched.
  QImage canvas(image.size(), QImage::Format_RGB32);
  canvas.fill(ToQColor(back));
  QPainter p(&canvas);
  p.drawImage(QPoint(0, 0), image);
  p.end();
  painter.drawImage(QPoint(x, y),
                    canvas.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

// Returns the width covered, so the caller can go on beside it: three images 16 wide from x 10
// stand at 10, 26 and 42, and 48 is returned.
int DrawImageListImageRepeated(const CNewImageList& list, QPainter& painter, int index, int count,
                               int x, int y) {
  const QImage image = list.GetImage(index);
  if (image.isNull() || count <= 0) return 0;
  for (int i = 0; i < count; ++i) painter.drawImage(QPoint(x + i * image.width(), y), image);
  return count * image.width();
}

}  // namespace ui
