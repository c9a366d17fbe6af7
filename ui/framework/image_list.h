#pragma once
// `CNewImageList`: a list of equally sized images cut from a bitmap strip,
// with the key colour 0x800080 as mask, and the helpers that build such lists
// from the program's bitmaps and draw single images scaled.

#include <QImage>
#include <QPainter>
#include <QSize>
#include <vector>

#include "platform/colorref.h"

namespace ui {

using platform::COLORREF;

class CNewBitmapX;

class CNewImageList {
 public:
  // True once Create ran and until DeleteImageList.
  bool Exists() const { return m_bCreated; }
  // Starts an empty list of w x h images.
  void Create(int w, int h);
  void DeleteImageList();
  // Cuts `strip` into images of the list's size left to right; pixels of
  // `mask` become transparent. Returns the number of images added.
  int AddMasked(const QImage& strip, COLORREF mask);
  int GetImageCount() const { return static_cast<int>(m_images.size()); }
  QSize ImageSize() const { return m_size; }
  // Image `index` with transparency; a null image for a bad index.
  QImage GetImage(int index) const;
  // Draws image `index` unscaled at (x, y), transparent parts left out.
  bool Draw(QPainter& painter, int index, int x, int y) const;

 private:
  bool m_bCreated = false;
  QSize m_size;
  std::vector<QImage> m_images;  // ARGB32, key colour made transparent
};

// Builds `list` from bitmap `id` colorized for `back` and `glyph`: with
// `size` negative or equal to the bitmap's height, `back` becomes transparent
// and the height is the size; otherwise the bitmap is scaled to that height.
// False when the bitmap cannot be loaded.
bool LoadImageListFromBitmap(CNewImageList& list, unsigned id, COLORREF back, COLORREF glyph,
                             int size);
// Builds `list` from bitmap `id` themed for `back` (CreateThemedBitmap with
// the automatic glyph colour); a negative size means the bitmap's height.
// False when the bitmap cannot be loaded or the size comes out 0.
bool LoadThemedImageList(CNewImageList& list, unsigned id, COLORREF back, int size);
// Size of image 0; (0, 0) for an empty list.
QSize GetImageListImageSize(const CNewImageList& list);
// Adds `bitmap` as one image; creates the list with its size on first use.
void AddBitmapToImageList(CNewImageList& list, const CNewBitmapX& bitmap);
// Draws image `index` over `back` scaled smoothly to size x size at (x, y).
void DrawImageListImage(const CNewImageList& list, QPainter& painter, int index, COLORREF back,
                        int size, int x, int y);
// Draws image `index` `count` times side by side; returns count x width.
int DrawImageListImageRepeated(const CNewImageList& list, QPainter& painter, int index, int count,
                               int x, int y);

}  // namespace ui
