// Painting of the dialog base: the background with its inner frame, frame
// boxes and button band, the owner-drawn statics and the help panel.
#include <QPainter>
#include <QPainterPath>

#include "ui/framework/look.h"
#include "ui/framework/new_dialog.h"
#include "ui/framework/qt_color.h"
#include "ui/framework/skin_controls.h"
#include "ui/framework/ui_metrics.h"

namespace ui {
namespace {
constexpr COLORREF kGrayText = 0x6D6D6D;
}

// GetUiStyle(6) below 1 paints one layout only, an inner frame taking precedence over a button
// band; otherwise frame boxes and the band's separator line can appear together. An empty clip
// adds no restriction.
void CNewDialog::PaintBackground(QPainter& painter, const QRect& clip) {
  painter.save();
  const QRect client = rect();
  if (!clip.isEmpty()) painter.setClipRect(clip, Qt::IntersectClip);
  const QColor frame = ToQColor(m_crFrameLine);
  const QColor inner = ToQColor(m_crInnerBack);
  if (GetUiStyle(6) < 1) {
    if (!m_rcInnerFrame.isEmpty()) {
      QRegion outside(client);
      // The hole is 8 pixels smaller per side than the frame, so the outer colour also reaches
      // behind the rounded corners of radius 5. For a frame starting at x = 10 the hole starts at
      // x = 18.
      outside -= QRegion(m_rcInnerFrame.adjusted(8, 8, -8, -8));
      painter.save();
      painter.setClipRegion(outside, Qt::IntersectClip);
      if (m_bGradient && !m_bPage) {
        DrawVerticalGradient(painter, m_crOuterBack, 0xFFFFFF, client);
      } else {
        painter.fillRect(client, ToQColor(m_crOuterBack));
      }
      // Drops the region clip again; otherwise the inner fill below would be cut off inside the
      // hole.
      painter.restore();
      QPainterPath path;
      // The half-pixel inset centres the 1-pixel pen on whole pixels: a left edge at 10 is drawn
      // along 10.5 and covers pixel 10.
      path.addRoundedRect(QRectF(m_rcInnerFrame).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
      painter.setPen(QPen(frame, 1));
      painter.setBrush(inner);
      painter.drawPath(path);
    } else if (!m_rcButtonBand.isEmpty()) {
      painter.fillRect(QRect(0, 0, client.width(), m_rcButtonBand.top()), inner);
      painter.fillRect(m_rcButtonBand, ToQColor(0xF0F0F0));
      painter.setPen(ToQColor(0xDFDFDF));
      painter.drawLine(0, m_rcButtonBand.top(), client.right(), m_rcButtonBand.top());
    } else {
      painter.fillRect(client, inner);
    }
  } else {
    if (!m_aFrameBoxes.empty()) {
      painter.fillRect(client, ToQColor(m_crOuterBack));
      painter.setPen(QPen(frame, 1));
      painter.setBrush(inner);
      for (const QRect& box : m_aFrameBoxes) {
        painter.drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 2.5, 2.5);
      }
    } else {
      painter.fillRect(client, inner);
    }
    if (!m_rcButtonBand.isEmpty()) {
      painter.setPen(frame);
      painter.drawLine(m_rcButtonBand.left(), m_rcButtonBand.top(), m_rcButtonBand.right(),
                       m_rcButtonBand.top());
    }
  }
  painter.restore();
}

void CNewDialog::DrawStatic(QPainter& painter, QWidget* control) {
  const QPoint topLeft = control->geometry().topLeft();
  // Only the control's top-left corner, in its parent's coordinates, decides which colours it
  // gets.
  const bool outer = IsOnOuterBackground(topLeft.x(), topLeft.y());
  COLORREF text = outer ? m_crOuterText : m_crInnerText;
  COLORREF back = outer ? m_crOuterBack : m_crInnerBack;
  if (!control->isEnabled()) text = kGrayText;
  // One solid colour cannot match a gradient, so the painted background has to show through.
  if (outer && m_bGradient) back = platform::kTransparentBack;
  DrawMarkupText(painter, GetWindowCaption(control), control->rect(), back, text, &m_lfInUse, 0);
}

void CNewDialog::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  PaintBackground(painter, QRect());
}

}  // namespace ui
