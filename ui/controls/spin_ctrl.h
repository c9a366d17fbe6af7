#pragma once
// `CNewSpinCtrl`: a pair of owner-drawn arrows (left and right) that post
// the control's id to the dialog on each press and repeat while held: the
// first repeat after the keyboard delay, then at the keyboard rate. The hot
// arrow (0 left, 1 right) tells the owner which one was pressed.

#include <QRect>
#include <QTimer>

#include "ui/framework/skin_controls.h"

namespace controls {

using platform::COLORREF;

class CNewSpinCtrl : public ui::CNewSpinCtrl {
  Q_OBJECT
 public:
  explicit CNewSpinCtrl(QWidget* parent = nullptr);

  // The keyboard delay (0..3) and speed (0..31) that time the repeat;
  // 1 and 31 as the system's defaults.
  static void SetKeyboardTiming(int delay, int speed);

  // The arrows' rectangles of the last paint (left, right).
  QRect ArrowRect(int arrow) const { return m_aHit[arrow == 0 ? 0 : 1]; }
  // Runs one step of the repeat timer (what its expiry does).
  void OnRepeatTimer();
  // The timer's interval now, 0 when it is not running.
  int RepeatInterval() const { return m_timer.isActive() ? m_timer.interval() : 0; }

  COLORREF m_crArrow;
  int m_nAlign = 4;
  int m_nPhase = 0;  // 0 none, 1 first delay, 2 repeating
  bool m_bPressed = false;
  int m_nHotArrow = -1;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void Layout();
  int ArrowAt(const QPoint& point) const;
  void PressAt(const QPoint& point);

  QRect m_aHit[2];
  QPoint m_ptCursor;  // last mouse position (the repeat presses there)
  QTimer m_timer;
};

}  // namespace controls
