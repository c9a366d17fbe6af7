/*
 * Draws two round arrow buttons and turns a held mouse button into a series of commands to the
 * parent. A press posts the first command at once and starts the timer in phase 1; the first
 * expiry switches to the faster repeat rate and phase 2, and a release ends both. Mouse moves
 * during the press only update m_ptCursor, which the timer tests again at each step. PressAt sets
 * the hot arrow before posting, so the parent can read the direction from it.
 */
#include "ui/controls/spin_ctrl.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "ui/controls/core/spin_ctrl_timing.h"
#include "ui/framework/command_target.h"
#include "ui/framework/look.h"
#include "ui/framework/qt_color.h"

namespace controls {

using ui::ToQColor;

namespace {
// Shared by all spin controls; a change takes effect when a timer is next started.
int g_keyboardDelay = 1;
int g_keyboardSpeed = 31;

// Weighs the channels by perceived brightness, so pure red (255, 0, 0) becomes the dark grey 54.
COLORREF GreyOf(COLORREF c) {
  const int l = int(0.2126 * platform::RedOf(c) + 0.7152 * platform::GreenOf(c) +
                    0.0722 * platform::BlueOf(c));
  return platform::MakeRgb(l, l, l);
}
}  // namespace

void CNewSpinCtrl::SetKeyboardTiming(int delay, int speed) {
  g_keyboardDelay = delay;
  g_keyboardSpeed = speed;
}

CNewSpinCtrl::CNewSpinCtrl(QWidget* parent)
    : ui::CNewSpinCtrl(parent), m_crArrow(ui::GetSchemeColor(76)) {
  m_crBack = ui::GetSchemeColor(4);
  // Without tracking, Qt reports moves only while a button is down and the hand cursor would not
  // appear on hovering.
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
  m_timer.setSingleShot(false);
  connect(&m_timer, &QTimer::timeout, this, &CNewSpinCtrl::OnRepeatTimer);
}

void CNewSpinCtrl::Layout() {
  int x = 0, y = 0;
  PlaceSpinArrows(m_nAlign, width(), height(), x, y);
  m_aHit[0] = QRect(x, y, 32, 32);
  m_aHit[1] = QRect(x + 32, y, 32, 32);
}

void CNewSpinCtrl::paintEvent(QPaintEvent*) {
  Layout();
  QPainter painter(this);
  painter.fillRect(rect(), ToQColor(m_crBack));
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor arrow = ToQColor(isEnabled() ? m_crArrow : GreyOf(m_crArrow));
  for (int side = 0; side < 2; ++side) {
    // The 32-pixel hit square shrinks to a 26-pixel circle, so s is 5.2; the whole square stays
    // clickable.
    const QRectF r = QRectF(m_aHit[side]).adjusted(3, 3, -3, -3);
    painter.setPen(QPen(arrow, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(r);
    QPainterPath tri;
    const QPointF c = r.center();
    const double s = r.width() / 5;
    if (side == 0) {
      tri.moveTo(c.x() + s * 0.6, c.y() - s);
      tri.lineTo(c.x() - s * 0.8, c.y());
      tri.lineTo(c.x() + s * 0.6, c.y() + s);
    } else {
      tri.moveTo(c.x() - s * 0.6, c.y() - s);
      tri.lineTo(c.x() + s * 0.8, c.y());
      tri.lineTo(c.x() - s * 0.6, c.y() + s);
    }
    painter.fillPath(tri, arrow);
  }
}

int CNewSpinCtrl::ArrowAt(const QPoint& p) const {
  if (m_aHit[0].contains(p)) return 0;
  if (m_aHit[1].contains(p)) return 1;
  return -1;
}

void CNewSpinCtrl::mouseMoveEvent(QMouseEvent* event) {
  m_ptCursor = event->position().toPoint();
  if (m_bPressed) return;
  // The rectangles are worked out before the hit test as well, since the size or alignment may
  // have changed since the last paint.
  Layout();
  m_nHotArrow = ArrowAt(event->position().toPoint());
  setCursor(m_nHotArrow >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void CNewSpinCtrl::PressAt(const QPoint& p) {
  m_nHotArrow = ArrowAt(p);
  setCursor(m_nHotArrow >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
  // Off the arrows nothing is posted, so dragging away pauses the repeat while the timer runs on,
  // and dragging back resumes it.
  if (m_nHotArrow >= 0) ui::PostCommandToParent(this, unsigned(ui::GetDlgCtrlID(this)));
}

void CNewSpinCtrl::mousePressEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  if (event->button() != Qt::LeftButton || !rect().contains(p)) return;
  Layout();
  m_bPressed = true;
  m_ptCursor = p;
  PressAt(p);
  m_timer.start(SpinFirstDelayMs(g_keyboardDelay));
  m_nPhase = 1;
}

void CNewSpinCtrl::OnRepeatTimer() {
  if (m_nPhase == 1) {
    // Starting a running timer again replaces its interval, here the first delay by the repeat
    // rate.
    m_timer.start(SpinRepeatIntervalMs(g_keyboardSpeed));
    m_nPhase = 2;
  }
  if (m_nPhase == 1 || m_nPhase == 2) PressAt(m_ptCursor);
}

// m_nHotArrow stays set, as the parent may handle the posted command only after the release.
void CNewSpinCtrl::mouseReleaseEvent(QMouseEvent*) {
  m_bPressed = false;
  m_timer.stop();
  m_nPhase = 0;
  setCursor(Qt::ArrowCursor);
}

}  // namespace controls
