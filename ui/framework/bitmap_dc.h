#pragma once
// `CBitmapDC`: a painter on an off-screen bitmap of its own, for painting a
// control in one piece and copying it to the screen without flicker.

#include <QImage>
#include <QPainter>
#include <QRect>
#include <memory>

namespace ui {

class CBitmapDC {
 public:
  CBitmapDC() = default;
  CBitmapDC(int width, int height) { Create(width, height); }
  ~CBitmapDC() { Release(); }
  CBitmapDC(const CBitmapDC&) = delete;
  CBitmapDC& operator=(const CBitmapDC&) = delete;

  // Creates the bitmap (RGB32) and the painter on it; false when one exists
  // already or a side is not positive.
  bool Create(int width, int height);
  // Ends the painter and frees the bitmap (also done by the destructor).
  void Release();
  // The painter on the bitmap; null before Create.
  QPainter* Painter() { return m_painter.get(); }
  const QImage& Image() const { return m_image; }
  // Copies the whole bitmap to (x, y); nothing for an empty bitmap.
  void Draw(QPainter& target, int x, int y);
  // Stretches the whole bitmap smoothly into `rect`.
  void StretchDraw(QPainter& target, const QRect& rect);

 private:
  QImage m_image;
  std::unique_ptr<QPainter> m_painter;
};

}  // namespace ui
