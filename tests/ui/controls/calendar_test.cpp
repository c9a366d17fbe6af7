/*
 * Checks the calendar in three layers: the grid and click functions on plain values, the popup
 * driven by mouse events, and the colours of the painted control. The popup tests register an
 * answer with ScriptedAnswers and then call PickDateWithCalendar, which opens the dialog that the
 * answer works on. A click inside the answer needs hit areas, and these come from painting, so the
 * calendar is grabbed before an area is looked up. Today is fixed by a clock or passed in, since
 * the marked day and the start month for an empty date depend on it.
 */
#include "ui/controls/calendar_ctrl.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>

#include "foundation/clock.h"
#include "ui/controls/core/calendar_grid.h"
#include "ui/controls/date_picker.h"
#include "ui/controls/pickers.h"
#include "tests/support/scripted_answers.h"

namespace controls {
namespace {

using foundation::CDate;

// Sends a left-button event straight to `w`, which handles it before the call returns. Qt reports
// the buttons still held, so a release carries NoButton.
void SendMouse(QWidget* w, QEvent::Type type, const QPoint& at) {
  QMouseEvent event(type, QPointF(at), QPointF(w->mapToGlobal(at)), Qt::LeftButton,
                    type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(w, &event);
}

// Paints the calendar (which lays out its hit areas) and clicks area `id`.
void ClickArea(CalendarCtrl& calendar, int id) {
  calendar.grab();
  const QRect r = calendar.HitRect(id);
  // A failed assertion returns from ClickArea alone; the calling test goes on without the click.
  ASSERT_FALSE(r.isEmpty()) << "no hit area " << id;
  SendMouse(&calendar, QEvent::MouseButtonPress, r.center());
  SendMouse(&calendar, QEvent::MouseButtonRelease, r.center());
  // Runs what the click posted, so the caller can check the view or the dialog's end right away.
  ui::ScriptedAnswers::RunPostedCommands();
}

// Cells hold the day number, or 0 outside the shown month. Rows run from Monday to Sunday, so 1
// Feb 2024, a Thursday, has three zeros before it.
TEST(CalendarGrid, DayGridRowsAndWeeks) {
  const CDate today(15, 3, 2025);
  struct Case {
    CDate shown;
    int firstRowDays[7];
    int firstWeek;
    int lastDayCount;  // days of the month in the grid
  } cases[] = {
      // February of a leap year: 29 days; 1 Feb 2024 is a Thursday.
      {CDate(10, 2, 2024), {0, 0, 0, 1, 2, 3, 4}, 5, 29},
      {CDate(10, 2, 2023), {0, 0, 1, 2, 3, 4, 5}, 5, 28},
      // September 2025 starts on a Monday: the first row is the first week.
      {CDate(1, 9, 2025), {1, 2, 3, 4, 5, 6, 7}, 36, 30},
      // January 2021: the first row belongs to week 53 of 2020.
      {CDate(5, 1, 2021), {0, 0, 0, 0, 1, 2, 3}, 53, 31},
  };
  for (const Case& c : cases) {
    const auto rows = BuildDayGrid(c.shown, today);
    const std::string tag = c.shown.FormatGerman();
    for (int d = 0; d < 7; ++d) EXPECT_EQ(rows[0].days[size_t(d)], c.firstRowDays[d]) << tag;
    EXPECT_EQ(rows[0].week, c.firstWeek) << tag;
    // The count finds days lost or doubled further down, which the first row can't show.
    int count = 0;
    for (const auto& row : rows) {
      for (int day : row.days) count += day != 0;
    }
    EXPECT_EQ(count, c.lastDayCount) << tag;
  }
  // A month starting on Monday leaves its last rows blank but numbered.
  const auto rows = BuildDayGrid(CDate(1, 9, 2025), today);
  EXPECT_EQ(rows[5].days[0], 0);
  // The blank row still counts on from the first one: 36 + 5 = 41.
  EXPECT_EQ(rows[5].week, 41);
  // Today is marked in its own month only.
  const auto march = BuildDayGrid(CDate(1, 3, 2025), today);
  int marked = 0;
  for (const auto& row : march) {
    for (bool t : row.isToday) marked += t;
  }
  EXPECT_EQ(marked, 1);
}

TEST(CalendarGrid, TitlesAndYearBlocks) {
  // A block holds twelve years; 2016 = 168 * 12 starts the one that runs to 2027.
  EXPECT_EQ(YearBlockStart(2024), 2016);
  EXPECT_EQ(CalendarTitle(CDate(3, 12, 2024), kCalYearView), "2016 - 2027");
  EXPECT_EQ(CalendarTitle(CDate(3, 12, 2024), kCalMonthView), "2024");
  EXPECT_EQ(CalendarTitle(CDate(3, 12, 2024), kCalDayView), "Dezember 2024");
}

// The model's third value is the lowest level: at 0 a month click opens the day view, at 1 it
// picks, and at 2 a year click picks. A change of month or year keeps the day if the new month has
// it and else takes its last day, so one month back from 31.03.2025 is 28.02.2025. A week click
// yields the week's Monday, whose year can differ from the shown one: week 53 clicked in January
// 2021 is 28.12.2020.
TEST(CalendarGrid, ClicksNavigateAndPick) {
  const CDate today(15, 3, 2025);
  struct Case {
    const char* what;
    CalendarModel before;
    int id;
    CalendarClick result;
    CDate date;
    int view;
  } cases[] = {
      {"next from December",
       {CDate(10, 12, 2024), kCalDayView, 0},
       kCalNext,
       CalendarClick::kRedraw,
       CDate(10, 1, 2025),
       kCalDayView},
      {"previous from January",
       {CDate(31, 1, 2025), kCalDayView, 0},
       kCalPrevious,
       CalendarClick::kRedraw,
       CDate(31, 12, 2024),
       kCalDayView},
      {"previous clamps the day",
       {CDate(31, 3, 2025), kCalDayView, 0},
       kCalPrevious,
       CalendarClick::kRedraw,
       CDate(28, 2, 2025),
       kCalDayView},
      {"next year in the month view",
       {CDate(1, 5, 2024), kCalMonthView, 0},
       kCalNext,
       CalendarClick::kRedraw,
       CDate(1, 5, 2025),
       kCalMonthView},
      {"next block in the year view",
       {CDate(1, 5, 2024), kCalYearView, 0},
       kCalNext,
       CalendarClick::kRedraw,
       CDate(1, 5, 2036),
       kCalYearView},
      {"title to the month view",
       {CDate(1, 5, 2024), kCalDayView, 0},
       kCalTitle,
       CalendarClick::kRedraw,
       CDate(1, 5, 2024),
       kCalMonthView},
      {"title to the year view",
       {CDate(1, 5, 2024), kCalMonthView, 0},
       kCalTitle,
       CalendarClick::kRedraw,
       CDate(1, 5, 2024),
       kCalYearView},
      {"a day picks",
       {CDate(1, 5, 2024), kCalDayView, 0},
       17,
       CalendarClick::kPicked,
       CDate(17, 5, 2024),
       kCalDayView},
      {"today picks in another month",
       {CDate(1, 5, 2024), kCalDayView, 0},
       kCalToday,
       CalendarClick::kPicked,
       today,
       kCalDayView},
      {"a week picks its Monday",
       {CDate(1, 5, 2024), kCalDayView, 0},
       kCalWeekBase + 20,
       CalendarClick::kPicked,
       CDate(13, 5, 2024),
       kCalDayView},
      {"week 53 in January is the previous year's",
       {CDate(5, 1, 2021), kCalDayView, 0},
       kCalWeekBase + 53,
       CalendarClick::kPicked,
       CDate(28, 12, 2020),
       kCalDayView},
      {"week 1 in December is the next year's",
       {CDate(5, 12, 2024), kCalDayView, 0},
       kCalWeekBase + 1,
       CalendarClick::kPicked,
       CDate(30, 12, 2024),
       kCalDayView},
      {"a month opens the day view, day clamped",
       {CDate(31, 5, 2024), kCalMonthView, 0},
       kCalMonthBase + 4,
       CalendarClick::kRedraw,
       CDate(30, 4, 2024),
       kCalDayView},
      {"a month picks at the lowest level 1",
       {CDate(31, 5, 2024), kCalMonthView, 1},
       kCalMonthBase + 2,
       CalendarClick::kPicked,
       CDate(29, 2, 2024),
       kCalMonthView},
      {"a year opens the month view",
       {CDate(29, 2, 2024), kCalYearView, 0},
       kCalYearBase + 2023,
       CalendarClick::kRedraw,
       CDate(28, 2, 2023),
       kCalMonthView},
      {"a year picks at the lowest level 2",
       {CDate(7, 6, 2024), kCalYearView, 2},
       kCalYearBase + 2019,
       CalendarClick::kPicked,
       CDate(7, 6, 2019),
       kCalYearView},
  };
  for (const Case& c : cases) {
    // ApplyCalendarClick changes the model in place, so it works on a copy.
    CalendarModel m = c.before;
    EXPECT_EQ(ApplyCalendarClick(m, c.id, today), c.result) << c.what;
    EXPECT_EQ(m.date.FormatGerman(), c.date.FormatGerman()) << c.what;
    EXPECT_EQ(m.view, c.view) << c.what;
  }
}

// Next moves from 15.03.2025 to April and must leave the dialog open; the click on 9 then ends it
// with 09.04.2025.
TEST(CalendarPopup, PicksADayByClick) {
  foundation::ScopedFixedClock clock(15, 3, 2025);
  InstallPickerControls();
  ui::ScriptedAnswers answers;
  answers.AnswerDialog(kDlgCalendarPopup, [](ui::CNewDialog& dialog) {
    // The cast isn't checked at run time; it relies on kDlgCalendarPopup being shown by a
    // UniCalendarDlg.
    auto& calendar = static_cast<UniCalendarDlg&>(dialog).m_calendar;
    EXPECT_EQ(calendar.m_date.FormatGerman(), "15.03.2025");  // empty date: today
    ClickArea(calendar, kCalNext);
    EXPECT_FALSE(dialog.IsEnded());
    ClickArea(calendar, 9);
    return 0;
  });
  CDate date;
  EXPECT_TRUE(PickDateWithCalendar(date, nullptr));
  EXPECT_EQ(date.FormatGerman(), "09.04.2025");
  EXPECT_TRUE(answers.Problems().empty());
  UninstallPickerControls();
}

// Climbs two levels by the title and comes down by year and month. The start day 31 doesn't exist
// in November 2022, so the month click also has to clamp the day on the way.
TEST(CalendarPopup, MonthAndDecadeViewsLeadToADay) {
  foundation::ScopedFixedClock clock(15, 3, 2025);
  ui::ScriptedAnswers answers;
  answers.AnswerDialog(kDlgCalendarPopup, [](ui::CNewDialog& dialog) {
    auto& calendar = static_cast<UniCalendarDlg&>(dialog).m_calendar;
    ClickArea(calendar, kCalTitle);
    EXPECT_EQ(calendar.m_nView, kCalMonthView);
    ClickArea(calendar, kCalTitle);
    EXPECT_EQ(calendar.m_nView, kCalYearView);
    ClickArea(calendar, kCalYearBase + 2022);
    EXPECT_EQ(calendar.m_nView, kCalMonthView);
    ClickArea(calendar, kCalMonthBase + 11);
    EXPECT_EQ(calendar.m_nView, kCalDayView);
    ClickArea(calendar, 30);
    return 0;
  });
  CDate date(31, 1, 2024);
  EXPECT_TRUE(PickDateWithCalendar(date, nullptr));
  EXPECT_EQ(date.FormatGerman(), "30.11.2022");
}

// A pick needs press and release on the same area. Going from 3 to 4 leaves the dialog open, and
// cancelling it keeps the caller's date.
TEST(CalendarPopup, PressAndReleaseOnDifferentDaysPicksNothing) {
  foundation::ScopedFixedClock clock(15, 3, 2025);
  ui::ScriptedAnswers answers;
  answers.AnswerDialog(kDlgCalendarPopup, [](ui::CNewDialog& dialog) {
    auto& calendar = static_cast<UniCalendarDlg&>(dialog).m_calendar;
    calendar.grab();
    SendMouse(&calendar, QEvent::MouseButtonPress, calendar.HitRect(3).center());
    SendMouse(&calendar, QEvent::MouseButtonRelease, calendar.HitRect(4).center());
    ui::ScriptedAnswers::RunPostedCommands();
    EXPECT_FALSE(dialog.IsEnded());
    // Painting lays out the areas again. HotIndex is a position in that list, not an id, so the id
    // is read from the pair's second value.
    calendar.grab();
    EXPECT_EQ(calendar.HitAreas()[size_t(calendar.HotIndex())].second, 4);
    return ui::kIdCancel;
  });
  CDate date(1, 3, 2025);
  EXPECT_FALSE(PickDateWithCalendar(date, nullptr));
  EXPECT_EQ(date.FormatGerman(), "01.03.2025");
}

// Whether the painted calendar holds a pixel of `color`.
bool HasColor(CalendarCtrl& calendar, QColor color) {
  const QImage image = calendar.grab().toImage();
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      // The match must be exact: a pixel that blends the colour with its surroundings doesn't
      // count.
      if (QColor(image.pixel(x, y)) == color) return true;
    }
  }
  return false;
}

TEST(CalendarCtrlPaint, TodayIsFramedOnlyWhereItIsShown) {
  foundation::ScopedFixedClock clock(15, 3, 2025);
  CalendarCtrl calendar;
  // No dialog sizes this calendar, so the test computes the metrics and applies the size before
  // painting.
  calendar.ComputeMetrics();
  calendar.resize(calendar.ControlWidth(), calendar.ControlHeight());
  const QColor todayColor(200, 0, 0);
  calendar.m_date = CDate(1, 3, 2025);
  EXPECT_TRUE(HasColor(calendar, todayColor)) << "March 2025";
  calendar.m_date = CDate(1, 4, 2025);
  EXPECT_FALSE(HasColor(calendar, todayColor)) << "April 2025";
  // This view frames the current month, so it shows up for a date in April 2025 but not for one in
  // 2024.
  calendar.m_nView = kCalMonthView;
  calendar.m_date = CDate(1, 4, 2025);
  EXPECT_TRUE(HasColor(calendar, todayColor)) << "the months of 2025";
  calendar.m_date = CDate(1, 4, 2024);
  EXPECT_FALSE(HasColor(calendar, todayColor)) << "the months of 2024";
  calendar.m_nView = kCalYearView;
  EXPECT_TRUE(HasColor(calendar, todayColor)) << "the years 2016 - 2027";
  // Counts the areas left by the last HasColor call, which painted the year view. The date is in
  // 2024 there, yet today's 2025 lies in the same block.
  int years = 0;
  for (const auto& [rect, id] : calendar.HitAreas())
    years += id >= kCalYearBase + 2016 && id <= kCalYearBase + 2027;
  EXPECT_EQ(years, 12);
  EXPECT_TRUE(calendar.HitRect(kCalTitle).isEmpty()) << "no title area in the year view";
}

}  // namespace
}  // namespace controls
