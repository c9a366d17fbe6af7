/*
 * Shows a whole PDF as a column of equally large page slots and keeps the document open while it
 * does. Load and resizing set m_bLayout; the next DrawItem then runs Layout, which derives slot
 * size and scroll range from the first page and empties the bitmap cache. DrawItem asks DrawPage
 * only for slots that meet the client area, so pages are rendered as they are scrolled into view.
 * Scrolling keeps the cache, which therefore grows with the pages seen until the next Load or
 * Layout.
 */
#include "printing/pdf_viewer.h"

#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cstdint>

#include "foundation/text_lookup.h"
#include "printing/preview_ctrl.h"
#include "printing/scrolled_view.h"
#include "ui/framework/look.h"
#include "ui/framework/qt_color.h"
#include "ui/framework/template_controls.h"

namespace printing {

CPdfViewer2::CPdfViewer2(QWidget* parent) : QWidget(parent), m_crFrame(ui::GetSchemeColor(6)) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  m_pScrollBar = new QScrollBar(Qt::Vertical, this);
  m_pScrollBar->setRange(0, 0);
  m_pScrollBar->setSingleStep(10);
  m_pScrollBar->setPageStep(30);
  m_pScrollBar->hide();
  connect(m_pScrollBar, &QScrollBar::valueChanged, this, [this](int value) {
    if (value != m_nScrollPos) SetScrollPos(value);
  });
}

CPdfViewer2::~CPdfViewer2() = default;

bool CPdfViewer2::Subclass(int id, QWidget* dialog) {
  QWidget* plain = ui::GetDlgItem(dialog, id);
  // Returns true if this control is already in place under the id, and false for an unknown id.
  if (!plain || plain == this) return plain == this;
  setParent(dialog);
  ui::CopyTemplateState(plain, this);
  stackUnder(plain);
  delete plain;
  PlaceScrollBar();
  return true;
}

bool CPdfViewer2::Load(const std::string& path) {
  m_strPdfPath = path;
  m_nPageCount = 0;
  m_nScrollPos = 0;
  m_nMaxScroll = 0;
  m_bLayout = true;
  // Bitmaps are keyed by page number alone, so those of the previous document must go before the
  // new one is drawn.
  m_cache.clear();
  const bool loaded = m_doc.Load(path);
  update();
  return loaded;
}

// Printing reads the file again from its path and does not use m_doc.
bool CPdfViewer2::Print() { return !m_strPdfPath.empty() && PrintPdfFile(m_strPdfPath, this); }

QRect CPdfViewer2::ClientRect() const { return ClientBesideScrollBar(this, m_pScrollBar); }

void CPdfViewer2::PlaceScrollBar() { PlaceScrollBarAtRight(this, m_pScrollBar); }

void CPdfViewer2::LayoutFor(const QRect& client) {
  m_nSlotWidth =
      m_nMaxPageWidth > 0 && m_nMaxPageWidth < client.width() ? m_nMaxPageWidth : client.width();
  m_nSlotHeight =
      m_nPdfWidth > 0 && m_nSlotWidth > 0
          ? static_cast<int>(m_nPdfHeight / (static_cast<double>(m_nPdfWidth) / m_nSlotWidth))
          : 0;
  const int total = m_nSlotHeight * m_nPageCount;
  m_nMaxScroll = std::max(0, total - client.height());
}

void CPdfViewer2::Layout() {
  m_bLayout = false;
  m_cache.clear();
  m_nPageCount = m_doc.IsOpen() ? m_doc.GetPageCount() : 0;
  // Without a document this yields 0 x 0, which makes the slot height 0, and DrawItem then leaves
  // the canvas white.
  m_doc.GetPageSize(m_nPdfWidth, m_nPdfHeight, 1);
  PlaceScrollBar();
  QRect client = rect();
  LayoutFor(client);
  // Pages taller than the control need the scroll bar, which narrows it.
  if (m_nMaxScroll > 0) {
    client.setRight(client.right() - m_pScrollBar->width());
    LayoutFor(client);
  }
  m_nScrollPos = std::clamp(m_nScrollPos, 0, m_nMaxScroll);
  // Blocks valueChanged, since Layout runs during a paint and the handler would call repaint
  // again.
  const QSignalBlocker quiet(m_pScrollBar);
  if (m_pScrollBar->maximum() != m_nMaxScroll) m_pScrollBar->setRange(0, m_nMaxScroll);
  m_pScrollBar->setValue(m_nScrollPos);
  m_pScrollBar->setVisible(m_nMaxScroll > 0);
}

// The returned reference points into m_cache; adding further pages to the map keeps it valid,
// while Layout and Load end its life by clearing the map.
const QImage& CPdfViewer2::DrawPage(int page) {
  auto found = m_cache.find(page);
  if (found != m_cache.end()) return found->second;
  QImage slot(std::max(1, m_nSlotWidth), std::max(1, m_nSlotHeight), QImage::Format_RGB32);
  if (slot.isNull()) return m_cache[page];  // no memory: the slot stays white
  slot.fill(Qt::white);
  if (m_doc.IsOpen() && m_nPdfWidth > 0) {
    // The resolution comes from the first page's width for every page. A page of another size is
    // therefore drawn at the same scale and cut at the slot's edges.
    const int dpi = std::max(1, m_nSlotWidth * 72 / m_nPdfWidth);
    const QImage rendered = m_doc.RenderPageImage(page + 1, dpi, m_nSlotWidth, m_nSlotHeight);
    QPainter into(&slot);
    if (!rendered.isNull()) into.drawImage(0, 0, rendered);
  }
  QPainter painter(&slot);
  painter.setPen(ui::ToQColor(m_crFrame));
  painter.setBrush(Qt::NoBrush);
  if (m_bSeparatorLines) {
    painter.drawLine(0, m_nSlotHeight - 1, m_nSlotWidth - 1, m_nSlotHeight - 1);
  } else {
    // The frame runs from row 4 to row m_nSlotHeight - 9, for a slot of 1132 from 4 to 1123. That
    // leaves 4 rows above and 8 below, so the frames of neighbouring pages stand 12 rows apart.
    painter.drawRect(QRect(0, 4, std::max(0, m_nSlotWidth - 1), std::max(0, m_nSlotHeight - 13)));
  }
  std::string label;
  // `page` counts from 0, the label from 1. It is drawn into the cached bitmap and so stays as it
  // is until the cache is cleared.
  foundation::FormatTranslatedString(label, kIdsPageLabel, page + 1);
  QFont font = this->font();
  font.setPointSize(9);
  painter.setFont(font);
  painter.setPen(ui::ToQColor(0x505050));
  painter.drawText(QRect(0, 10, std::max(0, m_nSlotWidth - 10), m_nSlotHeight),
                   Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine,
                   QString::fromStdString(label));
  // Copying a QImage that is still being painted on duplicates its pixels; after end() the cache
  // can share them.
  painter.end();
  return m_cache[page] = slot;
}

void CPdfViewer2::DrawItem(QPainter& painter) {
  if (m_bLayout) Layout();
  const QRect client = ClientRect();
  QImage canvas(std::max(1, client.width()), std::max(1, client.height()), QImage::Format_RGB32);
  canvas.fill(Qt::white);
  if (m_nSlotHeight > 0) {
    QPainter into(&canvas);
    const int x = (client.width() - m_nSlotWidth) / 2;
    for (int i = 0; i < m_nPageCount; ++i) {
      // With slots of 1132, scroll position 1500 and a client height of 700, page 0 ends at -368
      // and is skipped, page 1 starts at -368 and is drawn, and page 2 would start at 764, which
      // ends the loop.
      const int y = i * m_nSlotHeight - m_nScrollPos;
      if (y >= client.height()) break;
      if (y + m_nSlotHeight <= 0) continue;
      into.drawImage(x, y, DrawPage(i));
    }
  }
  painter.drawImage(client.topLeft(), canvas);
}

QImage CPdfViewer2::RenderToImage() {
  return RenderViewImage(this, [this](QPainter& painter) { DrawItem(painter); });
}

void CPdfViewer2::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  DrawItem(painter);
}

void CPdfViewer2::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  PlaceScrollBar();
  m_bLayout = true;
}

void CPdfViewer2::SetScrollPos(int position) {
  // The range is 0 between Load and the next Layout, so a position set in that time becomes 0.
  m_nScrollPos = std::clamp(position, 0, m_nMaxScroll);
  const QSignalBlocker quiet(m_pScrollBar);
  m_pScrollBar->setValue(m_nScrollPos);
  repaint();
}

void CPdfViewer2::OnVScroll(int request, int thumb) {
  int position = m_nScrollPos;
  switch (request) {
    case kScrollLineUp:
      position -= 10;
      break;
    case kScrollLineDown:
      position += 10;
      break;
    case kScrollPageUp:
      position -= 30;
      break;
    case kScrollPageDown:
      position += 30;
      break;
    case kScrollThumbPosition:
    case kScrollThumbTrack:
      position = thumb;
      break;
    default:
      break;
  }
  position = std::clamp(position, 0, m_nMaxScroll);
  if (position != m_nScrollPos) SetScrollPos(position);
}

void CPdfViewer2::OnMouseWheel(int delta) {
  const int position = std::clamp(m_nScrollPos + static_cast<int16_t>(delta) / -5, 0, m_nMaxScroll);
  if (position != m_nScrollPos) SetScrollPos(position);
}

void CPdfViewer2::wheelEvent(QWheelEvent* event) {
  OnMouseWheel(event->angleDelta().y());
  // Accepted even at either end of the range, so the wheel does not start scrolling a parent.
  event->accept();
}

}  // namespace printing
