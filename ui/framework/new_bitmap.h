#pragma once
// `CNewBitmapX`: an opaque bitmap (QImage, RGB32) that loads the program's
// bitmap resources, draws itself plain, stretched or transparent and
// recolours itself for the background it stands on. Pixels of the key colour
// 0x800080 are transparent wherever the bitmap is drawn "keyed". Glyph
// bitmaps are white drawings on black. Every operation returns false (or
// does nothing) when the object holds no bitmap.

#include <QImage>
#include <QPainter>
#include <QRect>
#include <QSize>
#include <initializer_list>
#include <vector>

#include "platform/colorref.h"

namespace ui {

using platform::COLORREF;

// Pseudo resource ids of the command-icon strip: for light backgrounds, for
// dark backgrounds, and the one of the two that suits a background.
inline constexpr unsigned kStripLight = 0xFFF0;
inline constexpr unsigned kStripDark = 0xFFF1;
inline constexpr unsigned kStripAuto = 0xFFF2;

class CNewBitmapX {
 public:
  bool IsNull() const { return m_image.isNull(); }
  const QImage& Image() const { return m_image; }
  // Takes `image` (converted to RGB32); an empty image clears the bitmap.
  void SetImage(const QImage& image);
  unsigned GetId() const { return m_nId; }
  void Clear();

  // Loads bitmap resource `id`; false when there is none.
  bool LoadBitmap(unsigned id);

  // Width and height; (0, 0) without a bitmap.
  QSize GetSize() const;
  // Whole bitmap into `rect` (fast scaling).
  bool DrawStretched(QPainter& painter, const QRect& rect) const;
  // Whole bitmap into `rect`, smoothly scaled.
  bool DrawStretchedSmooth(QPainter& painter, const QRect& rect) const;
  // Whole bitmap into `rect`, smoothly scaled, key colour left out.
  bool DrawStretchedKeyed(QPainter& painter, const QRect& rect) const;
  // Whole bitmap unscaled at (x, y); pixels of `transparent` are left out
  // when it is not 0.
  bool Draw(QPainter& painter, COLORREF transparent, int x, int y) const;
  // Copies the part (sx, sy, w, h) - the whole bitmap when w or h is 0 or the
  // bitmap is smaller - into `target` at (tx, ty), leaving out `transparent`
  // when it is not 0. `target` must hold a bitmap.
  bool CopyTo(CNewBitmapX& target, COLORREF transparent, int sx, int sy, int w, int h, int tx,
              int ty) const;
  // Copies `source` into `target` at (tx, ty); a target without a bitmap gets
  // one of the rectangle's size and the position (0, 0).
  bool CopyPart(CNewBitmapX& target, const QRect& source, int tx, int ty) const;
  // Stretches the bitmap into `rect` so that key-coloured areas stay key
  // coloured and edges blend towards `aux` instead of the key colour.
  bool DrawStretchedTransparent(QPainter& painter, COLORREF aux, const QRect& rect) const;
  // Maps black to `dark`, white to `light` and greys linearly between.
  bool Colorize(COLORREF dark, COLORREF light);
  // Joins the bitmaps `ids` left to right (height of the first); the first
  // id becomes the stored id. False when the first cannot be loaded.
  bool LoadStrip(const std::vector<unsigned>& ids);
  bool LoadStripColorized(const std::vector<unsigned>& ids, COLORREF dark, COLORREF light);
  // Loads `id` for a background: the command strips themed, any other
  // resource colorized (dark = background, light = glyph).
  bool LoadColorized(unsigned id, COLORREF background, COLORREF glyph);
  // Replaces the bitmap by a w x h copy, keyed areas kept (see
  // DrawStretchedTransparent). A negative side follows the aspect ratio.
  bool ScaleTo(COLORREF aux, int w, int h);
  // Replaces the bitmap by a smooth w x h copy over white; when the top-left
  // pixel was the key colour, white becomes the key colour again.
  bool StretchTo(int w, int h);
  bool MakeColorTransparent(COLORREF color);
  bool ReplaceColor(COLORREF oldColor, COLORREF newColor);
  // Turns a white-on-black glyph into a `color` glyph on white.
  bool RecolorGlyph(COLORREF color);
  // Loads `id` themed for background `back` with glyph colour `glyph`
  // (1 = automatic: white below luminance 231, else palette entry 35).
  bool CreateThemedBitmap(unsigned id, COLORREF back, COLORREF glyph);

  // The resource ids that make up the command strip `pseudoId` (0xFFF0 or
  // 0xFFF1) in the current UI style.
  static std::vector<unsigned> StripParts(unsigned pseudoId);

 private:
  QImage m_image;
  unsigned m_nId = 0;
};

// A copy of `image` in which pixels of `key` are fully transparent (ARGB32).
QImage KeyedToAlpha(const QImage& image, COLORREF key);
// `image` smoothly scaled to w x h with the pixels of `key` made transparent
// before scaling, so that no edge blends towards the key colour.
QImage ScaledKeyed(const QImage& image, COLORREF key, int w, int h);
// An RGB32 copy of `image` in which pixels of `key` become `fill`.
QImage ReplaceKey(const QImage& image, COLORREF key, COLORREF fill);
// The COLORREF of pixel (x, y); 0 outside the image.
COLORREF PixelColor(const QImage& image, int x, int y);

}  // namespace ui
