#include "ui/controls/line_ctrl.h"

#include <QMouseEvent>
#include <QPainter>

#include "ui/controls/core/button_colors.h"
#include "ui/framework/qt_color.h"

namespace ui {

void CLineCtrl::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const int mid = LineCtrlMidRow(0, height());
  if (m_crBack != platform::kTransparentBack) {
    painter.fillRect(QRect(0, 0, width(), mid), ToQColor(m_crBack));
    painter.fillRect(QRect(0, mid + 1, width(), height() - mid - 1), ToQColor(m_crBack));
  }
  if (m_nLineWidth <= 0) return;
  // A wider pen spreads around the middle row, as a wide GDI pen does.
  const int top = mid - (m_nLineWidth - 1) / 2;
  painter.fillRect(QRect(0, top, width(), m_nLineWidth), ToQColor(m_crLine));
}

void CLineCtrl::mousePressEvent(QMouseEvent* event) { event->accept(); }

}  // namespace ui
