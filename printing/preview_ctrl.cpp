/*
 * Draws the current page of a print document into a widget, either within the client area or, with
 * m_bZoom, over its full width with vertical scrolling. PreviewPageArea computes the rectangle the
 * page is drawn to, and m_rcLayout remembers the last layout, whose height gives the scroll limit.
 * DrawItem compares the two and calls UpdateScrollRange when the size has changed, so a new
 * document, zoom state or widget size takes effect at the next paint. Scrolling moves only the top
 * of the rectangle.
 */
#include "printing/preview_ctrl.h"

#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>
#include <algorithm>
#include <cstdint>

#include "printing/print_renderer.h"
#include "ui/framework/look.h"
#include "ui/framework/qt_color.h"
#include "ui/framework/template_controls.h"

namespace printing {

QRect PreviewPageArea(const QRect& client, bool zoom, const PrintRectT& page, int scrollPos) {
  if (!zoom) return client;
  // Height per width of the page, with 99 / 70 in place of an empty page. A client 600 wide and a
  // page of 2100 x 2970 give a height of 848; scroll position 100 puts the top 100 pixels above
  // the client.
  const double f = page.Width() > 0 && page.Height() > 0
                       ? static_cast<double>(page.Height()) / page.Width()
                       : 99.0 / 70.0;
  const int top = client.top() - scrollPos;
  return QRect(client.left(), top, client.width(), static_cast<int>(client.width() * f));
}

CNewDCPreview::CNewDCPreview(QWidget* parent) : QWidget(parent), m_crBack(ui::GetSchemeColor(3)) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  m_pScrollBar = new QScrollBar(Qt::Vertical, this);
  m_pScrollBar->setRange(0, 0);
  m_pScrollBar->setSingleStep(1);
  m_pScrollBar->setPageStep(10);
  m_pScrollBar->hide();
  connect(m_pScrollBar, &QScrollBar::valueChanged, this, [this](int value) {
    if (value == m_nScrollPos) return;
    // The bar already holds the new value, so the position is stored directly and SetPosition is
    // not needed.
    m_nScrollPos = std::clamp(value, 0, ScrollMaximum());
    Redraw();
  });
}

bool CNewDCPreview::Subclass(int id, QWidget* dialog) {
  QWidget* plain = ui::GetDlgItem(dialog, id);
  if (!plain || plain == this) return plain == this;
  setParent(dialog);
  ui::CopyTemplateState(plain, this);
  stackUnder(plain);
  delete plain;
  PlaceScrollBar();
  return true;
}

void CNewDCPreview::SetVerticalScrollStyle(bool on) {
  m_bScrollStyle = on;
  UpdateScrollRange();
}

QRect CNewDCPreview::ClientRect() const {
  QRect client = rect();
  // isVisibleTo tells whether the bar would show once this widget does, so the result is also
  // right while the dialog is still hidden.
  if (m_pScrollBar->isVisibleTo(this)) client.setRight(client.right() - m_pScrollBar->width());
  return client;
}

int CNewDCPreview::ScrollMaximum() const {
  // Depends on m_rcLayout, which must be brought up to date before this is asked.
  return std::max(0, m_rcLayout.height() - ClientRect().height());
}

void CNewDCPreview::PlaceScrollBar() {
  const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  m_pScrollBar->setGeometry(width() - extent, 0, extent, height());
}

void CNewDCPreview::UpdateScrollRange() {
  const int maximum = m_bScrollStyle ? ScrollMaximum() : 0;
  // Nothing to do when both the limit and the bar's visibility already fit; this also spares the
  // layout below.
  if (maximum == m_nScrollMax && m_pScrollBar->isVisibleTo(this) == (maximum > 0)) return;
  m_nScrollMax = maximum;
  m_nScrollPos = std::min(m_nScrollPos, maximum);
  const QSignalBlocker quiet(m_pScrollBar);
  // The range comes before the value because QScrollBar limits a value to its current range.
  m_pScrollBar->setRange(0, maximum);
  m_pScrollBar->setValue(m_nScrollPos);
  PlaceScrollBar();
  m_pScrollBar->setVisible(maximum > 0);
  const PrintRectT page = m_pDocument ? m_pDocument->m_rcPage : PrintRectT{};
  // Showing or hiding the bar has changed the client width, and with zoom the page height follows
  // the width.
  m_rcLayout = PreviewPageArea(ClientRect(), m_bZoom, page, m_nScrollPos);
}

void CNewDCPreview::DrawItem(QPainter& painter) {
  const PrintRectT page = m_pDocument ? m_pDocument->m_rcPage : PrintRectT{};
  QRect area = PreviewPageArea(ClientRect(), m_bZoom, page, m_nScrollPos);
  // Only the size is compared: scrolling shifts the top edge, which has no effect on the range.
  if (area.width() != m_rcLayout.width() || area.height() != m_rcLayout.height()) {
    // Stored before the call because UpdateScrollRange takes its limit from m_rcLayout through
    // ScrollMaximum.
    m_rcLayout = area;
    UpdateScrollRange();
    // A scroll bar that came or went changes the client width.
    area = PreviewPageArea(ClientRect(), m_bZoom, page, m_nScrollPos);
    m_rcLayout = area;
  }
  const QRect client = ClientRect();
  QImage canvas(std::max(1, client.width()), std::max(1, client.height()), QImage::Format_RGB32);
  canvas.fill(ui::ToQColor(m_crBack));
  {
    // The enclosing block ends this painter before the finished canvas is copied to the target.
    // Parts of `area` outside the client are cut off at the canvas edge.
    QPainter into(&canvas);
    into.fillRect(area, ui::ToQColor(m_crBack));
    if (m_pDocument) printing::DrawPage(*m_pDocument, into, m_nCurPage, m_nAlign, area);
  }
  painter.drawImage(client.topLeft(), canvas);
}

QImage CNewDCPreview::RenderToImage() {
  QImage image(size(), QImage::Format_RGB32);
  // DrawItem covers the client area only, so the strip of a visible scroll bar stays black in the
  // picture.
  image.fill(Qt::black);
  QPainter painter(&image);
  DrawItem(painter);
  return image;
}

void CNewDCPreview::Redraw() {
  ++m_nRedrawCount;
  // repaint draws before it returns, so the page follows the thumb while it is dragged.
  repaint();
}

void CNewDCPreview::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  DrawItem(painter);
}

void CNewDCPreview::SetPosition(int position) {
  m_nScrollPos = position;
  const QSignalBlocker quiet(m_pScrollBar);
  m_pScrollBar->setValue(position);
  Redraw();
}

void CNewDCPreview::OnVScroll(int request, int thumb) {
  const int maximum = ScrollMaximum();
  int position = m_nScrollPos;
  switch (request) {
    case kScrollLineUp:
      // Each case keeps to 0..maximum by itself, so no common clamp follows the switch. Lines are
      // 1 pixel and pages 10.
      if (position > 0) --position;
      break;
    case kScrollLineDown:
      if (position < maximum) ++position;
      break;
    case kScrollPageUp:
      if (position > 0) position = std::max(0, position - 10);
      break;
    case kScrollPageDown:
      if (position < maximum) position = std::min(maximum, position + 10);
      break;
    case kScrollThumbPosition:
    case kScrollThumbTrack:
      position = std::clamp(thumb, 0, std::max(0, maximum));
      break;
    default:
      break;
  }
  if (position != m_nScrollPos) SetPosition(position);
}

bool CNewDCPreview::OnMouseWheel(int delta) {
  if (!m_bZoom) return false;
  // A notch of 120 up scrolls by -24 pixels, towards the top; the cast reads the delta as a signed
  // 16-bit number.
  ScrollBy(static_cast<int16_t>(delta) / -5);
  return true;
}

void CNewDCPreview::ScrollBy(int delta) {
  // The limit comes from the layout and not from the bar's range, so this works without the scroll
  // style too.
  SetPosition(std::clamp(m_nScrollPos + delta, 0, ScrollMaximum()));
}

void CNewDCPreview::wheelEvent(QWheelEvent* event) {
  if (OnMouseWheel(event->angleDelta().y())) {
    event->accept();
  } else {
    QWidget::wheelEvent(event);
  }
}

void CNewDCPreview::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Only the bar is moved here; the paint after the resize finds the changed area and renews the
  // scroll range.
  PlaceScrollBar();
}

}  // namespace printing
