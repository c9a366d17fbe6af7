#pragma once
// `CalendarCtrl`: the program's own owner-drawn calendar on a dialog button.
// It shows a month with calendar weeks (day view), the twelve months of a
// year (month view) or twelve years (year view), moves with two arrows and
// a clickable title, frames today and the area under the mouse, and posts
// its dialog id as a command to its dialog when the user picked a date.

#include <QRect>
#include <utility>
#include <vector>

#include "foundation/date.h"
#include "ui/controls/core/calendar_grid.h"
#include "ui/framework/hook_button.h"

namespace controls {

using platform::COLORREF;

class CalendarCtrl : public ui::HookButton {
  Q_OBJECT
 public:
  explicit CalendarCtrl(QWidget* parent = nullptr);

  // Derives cell width, row height and the control's size from the
  // calendar font; call before sizing the window.
  void ComputeMetrics();
  // The date while a hit area is hot (the owner asks while it handles the
  // notification); otherwise the empty date.
  foundation::CDate GetSelectedDate() const;

  int ControlWidth() const { return m_nControlWidth; }
  int ControlHeight() const { return m_nControlHeight; }
  // Hit areas of the last paint, in drawing order, and the rectangle of id
  // `id` (empty when the last paint drew none).
  const std::vector<std::pair<QRect, int>>& HitAreas() const { return m_aHitAreas; }
  QRect HitRect(int id) const;
  int HotIndex() const { return m_nHot; }

  void DrawItem(QPainter& painter) override;

  // Set by the owner before the window is shown.
  foundation::CDate m_date;
  int m_nView = kCalDayView;
  int m_nLowestLevel = 0;

  int m_nFontSize;  // points
  int m_nCellWidth = 0;
  int m_nRowHeight = 0;
  int m_nControlWidth = 0;
  int m_nControlHeight = 0;
  int m_nAveCharWidth = 0;
  int m_nFontHeight = 0;
  COLORREF m_crBack;
  COLORREF m_crText;
  COLORREF m_crLine;
  COLORREF m_crHover;
  COLORREF m_crToday = 200;
  int m_nImageWidth = 8;
  int m_nImageHeight = 16;

 protected:
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  int FindAreaAt(const QPoint& point) const;
  void SetHot(int index);
  void Notify();
  void DrawHead(QPainter& painter, bool titleHit);
  void DrawDayView(QPainter& painter);
  void DrawBlockView(QPainter& painter, bool years);
  void DrawTodayLine(QPainter& painter, const QRect& rect);
  void Frame(QPainter& painter, const QRect& rect, COLORREF color);
  bool IsHotId(int id) const;

  std::vector<std::pair<QRect, int>> m_aHitAreas;
  int m_nHot = -1;
  bool m_bPressed = false;
};

}  // namespace controls
