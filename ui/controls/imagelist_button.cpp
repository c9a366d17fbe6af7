/*
 * Shows one image of a strip that is loaded lazily by the paint code. The setters drop the strip
 * when its size or bitmap changes, and the next paint loads it again with the current id, size and
 * background.
 */
#include "ui/controls/imagelist_button.h"

#include <QMouseEvent>
#include <QPainter>

#include "ui/controls/core/button_colors.h"
#include "ui/framework/look.h"
#include "ui/framework/qt_color.h"

namespace ui {

CImagelistButton::CImagelistButton(QWidget* parent) : CImagelistButtonBase(parent) {
  m_nImage = 0;
  m_nImageSize = 32;
  m_nBitmapId = static_cast<unsigned>(GetUiResourceId(8));
  m_crBack = GetSchemeColor(4);
  setMouseTracking(true);
}

void CImagelistButton::SetImageSize(int size) {
  if (size > 0) {
    if (size != m_nImageSize) m_imageList.DeleteImageList();
    m_nImageSize = size;
  }
  // Runs for a size of 0 or less too, which puts the control back to the current image size.
  resize(m_nImageSize, m_nImageSize);
}

void CImagelistButton::SetImageIndex(int index) {
  m_nImage = index;
  repaint();
}

void CImagelistButton::SetBitmap(unsigned bitmapId) {
  if (bitmapId == m_nBitmapId) return;
  m_nBitmapId = bitmapId;
  m_imageList.DeleteImageList();
  update();
}

void CImagelistButton::paintEvent(QPaintEvent*) {
  // While no strip exists, each paint tries to load it; a bitmap id of 0 means there is none to
  // load.
  if (m_nBitmapId != 0 && !m_imageList.Exists()) {
    LoadThemedImageList(m_imageList, m_nBitmapId, m_crBack, m_nImageSize);
  }
  QPainter painter(this);
  painter.fillRect(rect(), ToQColor(m_crBack));
  const int y = ImageButtonImageTop(0, height(), m_nImageSize, m_nVAlign);
  if (m_nImage >= 0 && m_imageList.Exists()) {
    DrawImageListImage(m_imageList, painter, m_nImage, m_crBack, m_nImageSize, 0, y);
  }
}

void CImagelistButton::mouseMoveEvent(QMouseEvent* event) {
  if (m_bHandCursor) setCursor(Qt::PointingHandCursor);
  CImagelistButtonBase::mouseMoveEvent(event);
}

}  // namespace ui
