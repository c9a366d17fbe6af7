/*
 * Shows one picture fitted into a button-like control that can replace a plain dialog control. The
 * load functions free the old picture first, and paintEvent works out the placement anew each time
 * from the current size, alignment and zoom limit.
 */
#include "ui/controls/picture_ctrl.h"

#include <QPainter>

#include "ui/framework/qt_color.h"
#include "ui/framework/template_controls.h"

namespace ui {

CImageControl::CImageControl(QWidget* parent) : QAbstractButton(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
}

bool CImageControl::Subclass(int id, QWidget* dialog) {
  QWidget* plain = GetDlgItem(dialog, id);
  // One test covers two cases: no such control gives false, and a control already in place gives
  // true.
  if (!plain || plain == this) return plain == this;
  setParent(dialog);
  CopyTemplateState(plain, this);
  // stackUnder works only between siblings, so it has to follow setParent and come before the
  // plain control is deleted.
  stackUnder(plain);
  delete plain;
  return true;
}

bool CImageControl::LoadPictureFile(const std::string& path) {
  m_image.Destroy();
  if (!m_image.Load(QString::fromStdString(path))) return false;
  repaint();
  return true;
}

bool CImageControl::LoadPictureFromBase64(const std::string& text) {
  m_image.Destroy();
  if (!m_image.LoadFromBase64(text)) {
    m_image.Destroy();
    return false;
  }
  if (m_image.IsNull()) return true;
  repaint();
  return true;
}

void CImageControl::ClearPicture() {
  m_image.Destroy();
  repaint();
}

void CImageControl::paintEvent(QPaintEvent*) {
  // Everything is composed off screen and copied once, covering the whole area as
  // WA_OpaquePaintEvent demands.
  QImage canvas(size(), QImage::Format_RGB32);
  canvas.fill(ToQColor(m_crBack));
  // Reset first, so that GetPictureRect reports an empty rectangle when no picture is drawn.
  m_rcPicture = PictureRect{};
  if (!m_image.IsNull()) {
    const QImage& picture = m_image.Image();
    const PictureRect r =
        FitPicture(picture.width(), picture.height(), width(), height(), m_nAlign, m_nMaxZoom);
    QPainter painter(&canvas);
    // The picture goes over the background first, so transparent parts
    // show it, then it is stretched smoothly.
    m_image.DrawStretched(painter, m_crBack, QRect(r.x, r.y, r.width, r.height));
    m_rcPicture = r;
  }
  QPainter(this).drawImage(0, 0, canvas);
}

}  // namespace ui
