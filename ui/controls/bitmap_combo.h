#pragma once
// `CBitmapCombo` and `CBitmapList`: the owner-drawn drop-down list and list
// box with a small picture of an image strip before each item's text. The
// item data holds the picture index (its low byte in the combo). Combo
// items may carry the markup of core/bitmap_combo_items.h.

#include <QPixmap>
#include <vector>

#include "ui/framework/skin_controls.h"

namespace controls {

// The pictures of bitmap `id` cut into squares of `size` pixels (the strip
// scaled to that height); empty when the resource does not exist.
std::vector<QPixmap> LoadImageStripPictures(unsigned id, int size);

class CBitmapCombo : public ui::CBitmapCombo {
  Q_OBJECT
 public:
  explicit CBitmapCombo(QWidget* parent = nullptr);
  void ApplySkin(const ui::SkinSettings& settings) override;

  // Loads bitmap `id` as the image strip (pictures of the image size);
  // nothing happens when the resource is missing. `depth` is kept for the
  // callers' sake (the pictures keep their colours).
  void LoadImageStrip(unsigned id, int depth);
  // Drops the pictures (a text-only list).
  void RemoveImageList() { m_aImages.clear(); }
  int ImageCount() const { return int(m_aImages.size()); }

  int m_nSelection = -1;
  int m_nImageSize = 16;
  int m_nItemHeight = 18;
  std::vector<QPixmap> m_aImages;

  // Draws item `index` into `rect` of `painter` (the drop-down list and the
  // closed box share it).
  void DrawItem(QPainter& painter, const QRect& rect, int index, bool selected, bool focus) const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
};

class CBitmapList : public ui::CBitmapList {
  Q_OBJECT
 public:
  explicit CBitmapList(QWidget* parent = nullptr);
  void ApplySkin(const ui::SkinSettings& settings) override;
  // Loads bitmap `id` at 16 pixels (scaled for high DPI); nothing happens
  // when the resource is missing.
  void LoadImageStrip(unsigned id);
  void LoadImageList(unsigned id) { LoadImageStrip(id); }
  int ImageCount() const { return int(m_aImages.size()); }

  int m_nBoldItem = -1;
  int m_nItemHeight;
  std::vector<QPixmap> m_aImages;

  void DrawItem(QPainter& painter, const QRect& rect, int index, bool selected, bool focus) const;
};

}  // namespace controls
