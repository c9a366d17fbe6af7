#pragma once
// The date pickers and the date field:
// - `UniCalendarDlg` (dialog 24713): the popup with the program's own
//   calendar; a pick closes it with OK and the date member holds the pick.
// - `CUniKalenderDlg` (dialog 24621): a picker on a month calendar; a click
//   on a day closes it with OK, browsing months does not.
// - `DateEditCtrl`: a date edit in which plus and minus move the date by one
//   day in the date formats that do not use "-" as a separator.

#include <QLineEdit>

#include "foundation/date.h"
#include "ui/controls/calendar_ctrl.h"
#include "ui/framework/new_dialog.h"

class QCalendarWidget;

namespace controls {

inline constexpr unsigned kDlgCalendarPopup = 24713;
inline constexpr int kIdCalendar = 49432;
inline constexpr unsigned kDlgMonthCalendar = 24621;
inline constexpr int kIdMonthCalendar = 49219;

class UniCalendarDlg : public ui::CNewDialog {
  Q_OBJECT
 public:
  explicit UniCalendarDlg(QWidget* parent);
  bool OnInitDialog() override;
  bool OnCommand(unsigned id) override;

  CalendarCtrl m_calendar;
  foundation::CDate m_date;  // in and out; empty = today
};

class CUniKalenderDlg : public ui::CNewDialog {
  Q_OBJECT
 public:
  explicit CUniKalenderDlg(QWidget* parent);
  bool OnInitDialog() override;
  // The month calendar (null before OnInitDialog).
  QCalendarWidget* Calendar() const { return m_pCalendar; }

  foundation::CDate m_date;  // in and out; empty = today

 private:
  void OnSelect(const class QDate& date);
  QCalendarWidget* m_pCalendar = nullptr;
};

class DateEditCtrl : public QLineEdit {
  Q_OBJECT
 public:
  explicit DateEditCtrl(QWidget* parent = nullptr);
  // Takes the place of edit `id` of `dialog` (same id, style, text and
  // geometry); false when there is no such control.
  bool SubclassDlgItem(int id, QWidget* dialog);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace controls
