#pragma once
// `CImageControl`: one picture, loaded from a file or from Base64 text,
// fitted into the client area: shrunk with its aspect ratio kept, enlarged
// only up to the maximum zoom, placed by the alignment flags. Transparent
// parts show the background colour. A failed load leaves the control
// empty.

#include <QAbstractButton>
#include <string>

#include "platform/colorref.h"
#include "ui/controls/core/picture_ctrl.h"
#include "ui/framework/new_image.h"

namespace ui {

using platform::COLORREF;

class CImageControl : public QAbstractButton {
  Q_OBJECT
 public:
  explicit CImageControl(QWidget* parent = nullptr);

  // Takes the place of the dialog's control `id` (id, geometry, stacking;
  // the plain control is deleted). False when there is no such control.
  bool Subclass(int id, QWidget* dialog);

  // Frees the picture and loads the file; true (and a repaint) on success.
  bool LoadPictureFile(const std::string& path);
  // Frees the picture and loads it from Base64 text: false when the text is
  // not Base64 or not a picture; empty text gives true and no picture
  // (without a repaint).
  bool LoadPictureFromBase64(const std::string& text);
  // Frees the picture and repaints.
  void ClearPicture();
  bool HasPicture() const { return !m_image.IsNull(); }
  // Where the picture was drawn at the last paint (empty when nothing was).
  PictureRect GetPictureRect() const { return m_rcPicture; }

  COLORREF m_crBack = 0xFFFFFF;
  int m_nAlign = kPictureCentreX | kPictureCentreY;
  int m_nStretchMode = 4;
  int m_nMaxZoom = 100;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  PictureRect m_rcPicture;
  CNewImage m_image;
};

}  // namespace ui
