/*
 * Paints a plain background and keeps scroll state that a lazy layout resets: resizing only marks
 * the layout as stale, and the next paint runs it.
 */
#include "ui/controls/group_list.h"

#include <QPainter>
#include <QWheelEvent>
#include <algorithm>

#include "ui/framework/look.h"
#include "ui/framework/qt_color.h"
#include "ui/framework/ui_metrics.h"

namespace ui {

CNewGroupList::CNewGroupList(QWidget* parent)
    : CNewGroupListBase(parent), m_nMargin(ScaleForHighDpi(10)), m_nGap(ScaleForHighDpi(10)) {
  m_crBack = GetSchemeColor(10);
}

void CNewGroupList::Layout() {
  m_bLayoutNeeded = 0;
  // Without panels there is nothing to scroll.
  m_nScrollMax = 0;
  m_nScrollPos = 0;
}

void CNewGroupList::paintEvent(QPaintEvent*) {
  if (m_bLayoutNeeded) Layout();
  QPainter painter(this);
  painter.fillRect(rect(), ToQColor(m_crBack));
}

void CNewGroupList::resizeEvent(QResizeEvent* event) {
  m_bLayoutNeeded = 1;
  CNewGroupListBase::resizeEvent(event);
}

void CNewGroupList::wheelEvent(QWheelEvent* event) {
  if (m_nChildCount > 0) {
    const int step = event->angleDelta().y() > 0 ? -m_nGap : m_nGap;
    // Turning the wheel up lowers the position by one gap. While `m_nScrollMax` is 0 the clamp
    // brings every result back to 0.
    m_nScrollPos = std::clamp(m_nScrollPos + step, 0, m_nScrollMax);
  }
  event->accept();
}

}  // namespace ui
