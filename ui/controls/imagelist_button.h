#pragma once
// `CImagelistButton`: one image of an image strip on a background ("<img>",
// "<imgbt>"); the strip is loaded at the first paint, themed for the
// background. A negative image index shows the background only.

#include "ui/framework/image_list.h"
#include "ui/framework/skin_controls.h"

namespace ui {

class CImagelistButton : public CImagelistButtonBase {
  Q_OBJECT
 public:
  explicit CImagelistButton(QWidget* parent = nullptr);

  // A size above 0 replaces the image size (another size drops the loaded
  // strip); the control becomes size x size without moving.
  void SetImageSize(int size) override;
  // Stores the index and repaints at once.
  void SetImageIndex(int index) override;
  // Another bitmap drops the loaded strip so the next paint loads it; the
  // same id changes nothing.
  void SetBitmap(unsigned bitmapId);
  bool IsImageListLoaded() const { return m_imageList.Exists(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  CNewImageList m_imageList;
};

}  // namespace ui
