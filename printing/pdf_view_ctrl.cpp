/*
 * Shows one PDF page as a bitmap scaled to the widget. Loading, resizing and changing the scroll
 * style only set m_bRender; the next DrawItem then calls Render, which opens the file, fits the
 * page, fills m_bitmap and sets the scroll range. Scrolling changes m_nScrollPos alone and copies
 * another slice of the same bitmap, so it does not touch the file. Scroll bar, scroll requests and
 * wheel meet in SetPosition, which expects a position already clamped to 0..m_nMaxScroll.
 */
#include "printing/pdf_view_ctrl.h"

#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cstdint>

#include "printing/pdf_document.h"
#include "printing/preview_ctrl.h"
#include "printing/scrolled_view.h"
#include "ui/framework/look.h"
#include "ui/framework/qt_color.h"
#include "ui/framework/template_controls.h"

namespace printing {

CPdfViewCtrl::CPdfViewCtrl(QWidget* parent)
    : QWidget(parent), m_crBack(ui::GetSchemeColor(3)), m_crFrame(ui::GetSchemeColor(6)) {
  // Qt does not clear the background with this attribute, so DrawItem has to cover the whole
  // client area, which its filled canvas does.
  setAttribute(Qt::WA_OpaquePaintEvent);
  m_pScrollBar = new QScrollBar(Qt::Vertical, this);
  m_pScrollBar->setRange(0, 0);
  m_pScrollBar->setPageStep(10);
  m_pScrollBar->hide();
  connect(m_pScrollBar, &QScrollBar::valueChanged, this, [this](int value) {
    // A value equal to m_nScrollPos is already shown; only a move by the user on the bar needs a
    // redraw.
    if (value != m_nScrollPos) SetPosition(std::clamp(value, 0, m_nMaxScroll));
  });
}

bool CPdfViewCtrl::Subclass(int id, QWidget* dialog) {
  QWidget* plain = ui::GetDlgItem(dialog, id);
  // True when this control already has the id, false when the dialog has no such control.
  if (!plain || plain == this) return plain == this;
  setParent(dialog);
  // The state and the stacking position are taken from the placeholder, so both steps must come
  // before it is deleted.
  ui::CopyTemplateState(plain, this);
  stackUnder(plain);
  delete plain;
  PlaceScrollBar();
  return true;
}

void CPdfViewCtrl::SetVerticalScrollStyle(bool on) {
  m_bScrollStyle = on;
  m_bRender = true;
}

QRect CPdfViewCtrl::ClientRect() const { return ClientBesideScrollBar(this, m_pScrollBar); }

void CPdfViewCtrl::PlaceScrollBar() { PlaceScrollBarAtRight(this, m_pScrollBar); }

bool CPdfViewCtrl::LoadFile(const std::string& path) {
  m_strPdfPath = path;
  m_strPassword.clear();
  m_bRender = true;
  m_nPageCount = 0;
  // Opened only to count the pages; the local document lets go of the file on return, and Render
  // loads it again.
  PdfMemDocument doc;
  if (!doc.Load(path)) return false;
  m_nPageCount = doc.GetPageCount();
  return true;
}

void CPdfViewCtrl::Clear() {
  m_strPdfPath.clear();
  m_strPassword.clear();
  m_bRender = true;
  update();
}

bool CPdfViewCtrl::Print(QWidget* parent) {
  if (m_strPdfPath.empty()) return false;
  return PrintPdfFile(m_strPdfPath, parent);
}

void CPdfViewCtrl::Render() {
  m_bRender = false;
  m_bitmap = QImage();
  m_nBitmapWidth = m_nBitmapHeight = 0;
  PdfMemDocument doc;
  const bool open = !m_strPdfPath.empty() && doc.Load(m_strPdfPath);
  m_nPageCount = 0;
  if (open) {
    m_nPageCount = doc.GetPageCount();
    if (m_nShownPage >= m_nPageCount || m_nShownPage < 0) m_nShownPage = 0;
    doc.GetPageSize(m_nPdfWidth, m_nPdfHeight, m_nShownPage + 1);
  }
  const bool real = open && m_nPageCount > 0 && m_nPdfWidth > 0 && m_nPdfHeight > 0;
  if (!real) {
    // Without a usable page a blank white one of 2100 by 2970 is fitted instead; only the
    // proportion matters, as nothing is rendered from the file.
    m_nShownPage = 0;
    m_nPdfWidth = 2100;
    m_nPdfHeight = 2970;
  }
  PlaceScrollBar();
  // The first fit uses the full widget rather than ClientRect, so a bar still visible from the
  // last render does not influence whether one is needed now.
  QRect client = rect();
  if (!FitBitmap(client)) return;
  // A page taller than the control needs the scroll bar, which narrows the
  // client area.
  if (m_bScrollStyle && m_nBitmapHeight > client.height()) {
    client.setRight(client.right() - m_pScrollBar->width());
    if (!FitBitmap(client)) return;
  }
  m_bitmap = QImage(m_nBitmapWidth, m_nBitmapHeight, QImage::Format_RGB32);
  m_bitmap.fill(Qt::white);
  if (real) {
    // Whole dpi round down: a 595 point page in an 800 pixel bitmap gives 57600 / 595 = 96 dpi and
    // about 793 pixels. The remaining strip at the right keeps the white fill from above.
    const int dpi = m_nBitmapWidth * 72 / m_nPdfWidth;
    const QImage rendered =
        doc.RenderPageImage(m_nShownPage + 1, std::max(1, dpi), m_nBitmapWidth, m_nBitmapHeight);
    if (!rendered.isNull()) {
      QPainter into(&m_bitmap);
      into.drawImage(0, 0, rendered);
    }
  }
  m_nMaxScroll = std::max(0, m_nBitmapHeight - client.height());
  m_nScrollPos = std::min(m_nScrollPos, m_nMaxScroll);
  // Changing range or value would otherwise emit valueChanged and could lead through SetPosition
  // to a repaint in the middle of the current paint.
  const QSignalBlocker quiet(m_pScrollBar);
  if (m_pScrollBar->maximum() != m_nMaxScroll) m_pScrollBar->setRange(0, m_nMaxScroll);
  m_pScrollBar->setValue(m_nScrollPos);
  PlaceScrollBar();
  m_pScrollBar->setVisible(m_bScrollStyle && m_nMaxScroll > 0);
}

bool CPdfViewCtrl::FitBitmap(const QRect& client) {
  m_nBitmapWidth = m_nBitmapHeight = 0;
  if (client.width() <= 0 || client.height() <= 0) return false;
  // sx and sy are points per pixel, and the larger one is the tighter limit. A 595 x 842 page in a
  // 400 x 400 client has sx 1.49 and sy 2.11, so the height is 400 and the width 282. With
  // m_bFitWidth the width is 400 and the height 566, which leaves 166 pixels to scroll. Only this
  // mode can give a bitmap taller than the client.
  const double sx = static_cast<double>(m_nPdfWidth) / client.width();
  const double sy = static_cast<double>(m_nPdfHeight) / client.height();
  if (sx >= sy || m_bFitWidth) {
    m_nBitmapWidth = client.width();
    m_nBitmapHeight = static_cast<int>(m_nPdfHeight / sx);
  } else {
    m_nBitmapHeight = client.height();
    m_nBitmapWidth = static_cast<int>(m_nPdfWidth / sy);
  }
  return m_nBitmapWidth > 0 && m_nBitmapHeight > 0;
}

void CPdfViewCtrl::DrawItem(QPainter& painter) {
  if (m_bRender) Render();
  // Read after Render, which may have shown or hidden the scroll bar and so changed the client
  // width.
  const QRect client = ClientRect();
  QImage canvas(std::max(1, client.width()), std::max(1, client.height()), QImage::Format_RGB32);
  canvas.fill(ui::ToQColor(m_crBack));
  if (!m_bitmap.isNull()) {
    QPainter into(&canvas);
    int x = 0;
    if (m_nBitmapWidth <= client.width() && (m_nAlign & 1)) {
      x = std::max(0, (client.width() - m_nBitmapWidth) / 2);
    }
    QRect copied;
    if (m_nBitmapHeight > client.height()) {
      into.drawImage(QPoint(x, 0), m_bitmap,
                     QRect(0, m_nScrollPos, m_nBitmapWidth, client.height()));
      copied = QRect(x, 0, m_nBitmapWidth, client.height());
    } else {
      const int y = (m_nAlign & 4) ? (client.height() - m_nBitmapHeight) / 2 : 0;
      into.drawImage(QPoint(x, y), m_bitmap);
      copied = QRect(x, y, m_nBitmapWidth, m_nBitmapHeight);
    }
    // The frame goes on the canvas and not into m_bitmap, so it surrounds the visible part at
    // every scroll position. The rectangle is one pixel smaller because drawRect puts its right
    // and bottom lines just outside the given size.
    into.setPen(ui::ToQColor(m_crFrame));
    into.setBrush(Qt::NoBrush);
    into.drawRect(copied.adjusted(0, 0, -1, -1));
  }
  painter.drawImage(client.topLeft(), canvas);
}

QImage CPdfViewCtrl::RenderToImage() {
  return RenderViewImage(this, [this](QPainter& painter) { DrawItem(painter); });
}

void CPdfViewCtrl::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  DrawItem(painter);
}

void CPdfViewCtrl::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  PlaceScrollBar();
  // Qt paints after a resize, and that paint renders for the new size.
  m_bRender = true;
}

void CPdfViewCtrl::SetPosition(int position) {
  m_nScrollPos = position;
  const QSignalBlocker quiet(m_pScrollBar);
  m_pScrollBar->setValue(position);
  repaint();
}

void CPdfViewCtrl::OnVScroll(int request, int thumb) {
  int position = m_nScrollPos;
  switch (request) {
    case kScrollLineUp:
      position -= 1;
      break;
    case kScrollLineDown:
      position += 1;
      break;
    case kScrollPageUp:
      position -= 10;
      break;
    case kScrollPageDown:
      position += 10;
      break;
    case kScrollThumbPosition:
    case kScrollThumbTrack:
      position = thumb;
      break;
    default:
      break;
  }
  position = std::clamp(position, 0, m_nMaxScroll);
  if (position != m_nScrollPos) SetPosition(position);
}

bool CPdfViewCtrl::OnMouseWheel(int delta) {
  if (!m_bFitWidth) return false;
  // One wheel notch up, delta 120, gives -24 and moves 24 pixels towards the top. The cast
  // restores the sign of a delta passed as an unsigned 16-bit value: 65416 becomes -120.
  const int position = std::clamp(m_nScrollPos + static_cast<int16_t>(delta) / -5, 0, m_nMaxScroll);
  if (position != m_nScrollPos) SetPosition(position);
  return true;
}

void CPdfViewCtrl::mouseReleaseEvent(QMouseEvent* event) {
  // A release also arrives here when the pointer has left the widget with the button held; that
  // does not count as a click.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
    emit clicked();
  }
  QWidget::mouseReleaseEvent(event);
}

void CPdfViewCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) emit doubleClicked();
  QWidget::mouseDoubleClickEvent(event);
}

void CPdfViewCtrl::wheelEvent(QWheelEvent* event) {
  if (OnMouseWheel(event->angleDelta().y())) {
    event->accept();
  } else {
    // With the whole page fitted there is nothing to scroll, so the base class gets the event and
    // the parent may use it.
    QWidget::wheelEvent(event);
  }
}

}  // namespace printing
