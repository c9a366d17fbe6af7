/*
 * Draws a calendar and turns mouse clicks into date changes. Each paint rebuilds m_aHitAreas, a
 * list of rectangles with ids, and the mouse handlers search that list, so what can be clicked is
 * what was last drawn. m_nHot is an index into the list, not an id, and marks the area to frame. A
 * release on the area that was pressed goes through ApplyCalendarClick, which changes date and
 * view and tells whether to notify the owner or to repaint.
 */
#include "ui/controls/calendar_ctrl.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "platform/colorref.h"
#include "ui/framework/command_target.h"
#include "ui/framework/look.h"
#include "ui/framework/qt_color.h"
#include "ui/framework/ui_metrics.h"
#include "ui/framework/xfont.h"

namespace controls {

using foundation::CDate;
using ui::ToQColor;

namespace {

QString ToQt(const std::string& text) { return QString::fromUtf8(text.data(), int(text.size())); }

CDate Today() {
  CDate today;
  today.SetToday();
  return today;
}

// The font call takes tenths of a point, so 9 points are passed as 90.
QFont CalendarFont(int points, bool bold = false) {
  ui::CXFont font;
  font.CreatePointFontForLanguage(points * 10, ui::GetDialogFontName());
  if (bold) font.setBold(true);
  return font;
}

// First `n` code points of `text`.
QString FirstLetters(const std::string& text, int n) { return ToQt(text).left(n); }

}  // namespace

// m_crLine reads m_crBack, which works because m_crBack is declared, and so initialised, before
// it.
CalendarCtrl::CalendarCtrl(QWidget* parent)
    : ui::HookButton(parent),
      m_nFontSize(ui::ScaleFontSizeForDpi(10, 9)),
      m_crBack(ui::GetSchemeColor(4)),
      m_crText(ui::GetSchemeColor(5)),
      m_crLine(m_crBack == 0xFFFFFF ? 0xDCDCDC : ui::GetSchemeColor(2)),
      m_crHover(platform::ShiftColorBrightness(ui::GetSchemeColor(51), -20)) {
  m_date.SetToday();
  const QSize image = ui::ScaleSizeForHighDpi(8, 16);
  m_nImageWidth = image.width();
  m_nImageHeight = image.height();
  setFocusPolicy(Qt::StrongFocus);
}

// The layout is 8 columns (week number and seven days) by 10 rows. With an average character width
// of 6 and a font height of 15, a cell is 30 wide, a row 20 high and the control 240 by 200. The
// lower limit of 1 also keeps m_nCellWidth from staying 0, which DrawItem takes as "not computed
// yet".
void CalendarCtrl::ComputeMetrics() {
  const ui::TextMetric tm = ui::GetFontTextMetrics(m_nFontSize * 10, ui::GetDialogFontName());
  m_nAveCharWidth = std::max(1, tm.aveCharWidth);
  m_nFontHeight = std::max(1, tm.height);
  m_nCellWidth = 5 * m_nAveCharWidth;
  m_nRowHeight = m_nFontHeight * 4 / 3;
  m_nControlWidth = 40 * m_nAveCharWidth;
  m_nControlHeight = 10 * m_nRowHeight;
}

CDate CalendarCtrl::GetSelectedDate() const { return m_nHot >= 0 ? m_date : CDate(); }

QRect CalendarCtrl::HitRect(int id) const {
  for (const auto& [rect, areaId] : m_aHitAreas) {
    if (areaId == id) return rect;
  }
  return {};
}

// During a paint the list is still growing, so an area has to be added before this is asked about
// it; an index past the end counts as not hot. The size check also covers a new view with fewer
// areas than the old one.
bool CalendarCtrl::IsHotId(int id) const {
  return m_nHot >= 0 && m_nHot < int(m_aHitAreas.size()) &&
         m_aHitAreas[size_t(m_nHot)].second == id;
}

void CalendarCtrl::Frame(QPainter& painter, const QRect& rect, COLORREF color) {
  painter.setPen(QPen(ToQColor(color), 1));
  painter.setBrush(Qt::NoBrush);
  // Moving in by half a pixel keeps the one-pixel line inside `rect`.
  painter.drawRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
}

void CalendarCtrl::DrawItem(QPainter& painter) {
  if (m_nCellWidth == 0) ComputeMetrics();
  painter.fillRect(rect(), ToQColor(m_crBack));
  // Emptied on each paint; otherwise areas of an earlier view would still take clicks, and m_nHot
  // would point at the wrong entries.
  m_aHitAreas.clear();
  painter.save();
  if (m_nView == kCalDayView) {
    DrawDayView(painter);
  } else {
    DrawBlockView(painter, m_nView == kCalYearView);
  }
  painter.restore();
}

void CalendarCtrl::DrawHead(QPainter& painter, bool titleHit) {
  const int cw = m_nCellWidth, rh = m_nRowHeight;
  // Arrows: a small triangle in each image cell.
  const int y = std::max(0, (rh - m_nImageHeight) / 2) + 1;
  const int xl = std::max(0, (cw - m_nImageWidth) / 2);
  // Mirrors the left arrow: with cells of 30 and an image 8 wide, xl is 11 and xr is 240 - 8 - 11
  // = 221, which leaves 11 pixels on the right as well.
  const int xr = 8 * cw - m_nImageWidth - xl;
  const COLORREF arrow = m_crBack == 0xFFFFFF ? 0x1E1E1E : 0xFFFFFF;
  for (int side = 0; side < 2; ++side) {
    const QRect image(side == 0 ? xl : xr, y, m_nImageWidth, m_nImageHeight);
    QPainterPath path;
    const double mid = image.center().y() + 0.5;
    const double half = m_nImageWidth / 2.0;
    if (side == 0) {
      path.moveTo(image.right() - 1, mid - half);
      path.lineTo(image.left() + 1, mid);
      path.lineTo(image.right() - 1, mid + half);
    } else {
      path.moveTo(image.left() + 1, mid - half);
      path.lineTo(image.right() - 1, mid);
      path.lineTo(image.left() + 1, mid + half);
    }
    painter.fillPath(path, ToQColor(arrow));
    const int id = side == 0 ? kCalPrevious : kCalNext;
    // The clickable area is larger than the arrow, which makes it easier to hit.
    const QRect hit = image.adjusted(-4, -2, 4, 2);
    m_aHitAreas.push_back({hit, id});
    if (IsHotId(id)) Frame(painter, hit, m_crHover);
  }
  // Title band.
  const QFont title = CalendarFont(m_nFontSize + 2);
  painter.setFont(title);
  painter.setPen(ToQColor(m_crText));
  const QRect band(0, 0, 8 * cw, rh * 3 / 2);
  const QString text = ToQt(CalendarTitle(m_date, m_nView));
  painter.drawText(band, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, text);
  // The year view passes false here, so its title is drawn but takes no clicks.
  if (titleHit) {
    const QFontMetrics fm(title);
    const int w = fm.horizontalAdvance(text) + 2 * m_nAveCharWidth;
    const QRect hit(std::max(0, (band.width() - w) / 2), band.top(), w, fm.height());
    m_aHitAreas.push_back({hit, kCalTitle});
    if (IsHotId(kCalTitle)) Frame(painter, hit, m_crHover);
  }
}

// The text sits at the bottom of `r`, and the hit area covers just that text line plus one average
// character width in all on each side together, not the whole rectangle.
void CalendarCtrl::DrawTodayLine(QPainter& painter, const QRect& r) {
  const QFont font = CalendarFont(m_nFontSize);
  painter.setFont(font);
  painter.setPen(ToQColor(m_crText));
  const QString text = ToQt(CalendarTodayText(Today()));
  painter.drawText(r, Qt::AlignHCenter | Qt::AlignBottom | Qt::TextSingleLine, text);
  const QFontMetrics fm(font);
  const int w = fm.horizontalAdvance(text) + 2 * m_nAveCharWidth;
  const QRect hit(r.left() + std::max(0, (r.width() - w) / 2), r.bottom() + 1 - fm.height(), w,
                  fm.height());
  m_aHitAreas.push_back({hit, kCalToday});
  if (IsHotId(kCalToday)) {
    Frame(painter, hit.adjusted(-m_nAveCharWidth / 2, -2, m_nAveCharWidth / 2, 2), m_crHover);
  }
}

void CalendarCtrl::DrawDayView(QPainter& painter) {
  const int cw = m_nCellWidth, rh = m_nRowHeight;
  DrawHead(painter, true);
  const QFont font = CalendarFont(m_nFontSize);
  painter.setFont(font);
  painter.setPen(ToQColor(m_crText));
  for (int d = 0; d < 7; ++d) {
    // Column 0 belongs to the week numbers, so weekday d stands in column d + 1.
    const QRect cell((d + 1) * cw, rh * 3 / 2, cw, rh);
    painter.drawText(cell, Qt::AlignCenter | Qt::TextSingleLine,
                     FirstLetters(foundation::GetWeekdayName(d), 2));
  }
  const int y0 = rh * 3 / 2 + rh;
  painter.setPen(ToQColor(m_crLine));
  painter.drawLine(cw, y0, cw, y0 + 6 * rh);

  const CDate today = Today();
  const auto rows = BuildDayGrid(m_date, today);
  const COLORREF grey = m_crText == 0xFFFFFF ? 0xC8C8C8 : 0x646464;
  // Shrinks a cell to its hit area, which leaves gaps between neighbours where a click finds
  // nothing. A cell 30 wide and 20 high at (30, 50) becomes x 34 to 56 and y 51 to 67.
  auto hitOf = [&](const QRect& cell) {
    QRect r = cell.adjusted(cw / 8, 2, -cw / 8, -2);
    r.setTop(r.top() - 1);
    r.setLeft(r.left() + 1);
    return r;
  };
  for (int r = 0; r < 6; ++r) {
    const CalendarWeekRow& row = rows[size_t(r)];
    const int top = y0 + r * rh;
    const QRect weekCell(0, top, cw, rh);
    painter.setPen(ToQColor(grey));
    painter.drawText(weekCell.adjusted(0, 0, -cw / 4, 0),
                     Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                     QString::number(row.week));
    const int weekId = kCalWeekBase + row.week;
    m_aHitAreas.push_back({hitOf(weekCell), weekId});
    // The number cell alone takes the click, but the frame runs along the whole week.
    if (IsHotId(weekId)) Frame(painter, hitOf(QRect(0, top, 8 * cw, rh)), m_crHover);
    for (int c = 0; c < 7; ++c) {
      const int day = row.days[size_t(c)];
      // Zero marks a cell without a day; it gets neither text nor a hit area.
      if (day == 0) continue;
      const QRect cell((c + 1) * cw, top, cw, rh);
      painter.setPen(ToQColor(m_crText));
      painter.drawText(cell.adjusted(0, 0, -cw / 4, 0),
                       Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                       QString::number(day));
      const QRect hit = hitOf(cell);
      m_aHitAreas.push_back({hit, day});
      // The hover frame takes the place of today's frame, so the two are not drawn over each
      // other.
      if (IsHotId(day)) {
        Frame(painter, hit, m_crHover);
      } else if (row.isToday[size_t(c)]) {
        Frame(painter, hit, m_crToday);
      }
    }
  }
  // The rectangle starts halfway down the sixth week, but the text is aligned to its bottom and so
  // lands in the row below the weeks.
  DrawTodayLine(painter,
                QRect(QPoint(0, y0 + rh * 5 + rh / 2), QPoint(8 * cw - 1, y0 + 7 * rh - 1)));
}

void CalendarCtrl::DrawBlockView(QPainter& painter, bool years) {
  const int rh = m_nRowHeight, cw = m_nCellWidth;
  DrawHead(painter, !years);
  const int b = rh * 3 / 2;
  // Four rows share the height left after the title and the today line: with height 200 and rows
  // of 20, (200 - 10 - 20 - 60) / 4 = 27.
  const int cellHeight = std::max(1, (height() - rh / 2 - rh - 2 * b) / 4);
  const int cellWidth = std::max(1, width() / 3);
  const QFont font = CalendarFont(m_nFontSize + 1);
  painter.setFont(font);
  const CDate today = Today();
  const int start = YearBlockStart(m_date.GetYear());
  for (int i = 0; i < 12; ++i) {
    // Fills row by row: i = 7 gives row 2, column 1.
    const int row = i / 3, col = i % 3;
    const QRect cell(col * cellWidth, b + row * cellHeight, cellWidth, cellHeight);
    const int boxWidth = std::min(7 * m_nAveCharWidth, cell.width());
    QRect box(cell.left() + (cell.width() - boxWidth) / 2, cell.top(), boxWidth, cell.height());
    box.adjust(0, 2, 0, -2);
    QString text;
    int id = 0;
    bool isToday = false;
    if (years) {
      text = QString::asprintf("%04d", start + i);
      id = kCalYearBase + start + i;
      isToday = start + i == today.GetYear();
    } else {
      text = FirstLetters(foundation::GetMonthNameByIndex(i), 3);
      // Month ids count from 1, while the name lookup above counts from 0.
      id = kCalMonthBase + 1 + i;
      isToday = i + 1 == today.GetMonth() && m_date.GetYear() == today.GetYear();
    }
    painter.setPen(ToQColor(m_crText));
    painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, text);
    m_aHitAreas.push_back({box, id});
    if (IsHotId(id)) {
      Frame(painter, box, m_crHover);
    } else if (isToday) {
      Frame(painter, box, m_crToday);
    }
  }
  DrawTodayLine(painter, QRect(QPoint(0, b + rh * 5 + rh / 2), QPoint(8 * cw - 1, b + 7 * rh - 1)));
}

// Returns the first match in drawing order, or -1 when the point lies in a gap.
int CalendarCtrl::FindAreaAt(const QPoint& point) const {
  for (size_t i = 0; i < m_aHitAreas.size(); ++i) {
    if (m_aHitAreas[i].first.contains(point)) return int(i);
  }
  return -1;
}

void CalendarCtrl::SetHot(int index) {
  // Without this test each mouse move would repaint the calendar.
  if (index == m_nHot) return;
  m_nHot = index;
  repaint();
}

void CalendarCtrl::Notify() { ui::PostCommandToParent(this, unsigned(ui::GetDlgCtrlID(this))); }

void CalendarCtrl::mouseMoveEvent(QMouseEvent* event) {
  // The hot area stays frozen while the button is down, so the release can be compared with what
  // was pressed.
  if (m_bPressed) return;
  const QPoint p = event->position().toPoint();
  SetHot(rect().contains(p) ? FindAreaAt(p) : -1);
}

void CalendarCtrl::leaveEvent(QEvent*) {
  if (!m_bPressed) SetHot(-1);
}

void CalendarCtrl::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint p = event->position().toPoint();
  if (!rect().contains(p)) {
    // Cleared before the notification, so that GetSelectedDate gives the owner the empty date,
    // meaning nothing was picked.
    SetHot(-1);
    Notify();
    return;
  }
  m_bPressed = true;
  SetHot(FindAreaAt(p));
}

void CalendarCtrl::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  m_bPressed = false;
  const int index = FindAreaAt(event->position().toPoint());
  // Released on another area than the pressed one: no click, the highlight just moves there.
  if (index != m_nHot) {
    SetHot(index);
    return;
  }
  if (index < 0) return;
  CalendarModel model{m_date, m_nView, m_nLowestLevel};
  const CalendarClick result =
      ApplyCalendarClick(model, m_aHitAreas[size_t(index)].second, Today());
  // Written back before Notify, so the owner reads the new date; the view may have changed too.
  m_date = model.date;
  m_nView = model.view;
  if (result == CalendarClick::kPicked) {
    Notify();
  } else if (result == CalendarClick::kRedraw) {
    repaint();
  }
}

}  // namespace controls
