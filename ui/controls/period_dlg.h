#pragma once
// `CUniZeitraumDlg` (dialog 24617 "Zeitraum wählen"): the period dialog. The
// user types a start and an end date or picks them from a calendar, takes a
// whole month of the last twelve from a popup menu (which closes the dialog
// at once), or asks for everything up to today.

#include "foundation/date.h"
#include "foundation/period.h"
#include "ui/framework/new_dialog.h"

namespace controls {

inline constexpr unsigned kDlgPeriod = 24617;
inline constexpr int kIdPeriodFrom = 49208;
inline constexpr int kIdPeriodTo = 49209;
inline constexpr int kIdPeriodMonthLink = 49211;
inline constexpr int kIdPeriodAllUntilToday = 49212;
inline constexpr int kIdPeriodFromCalendar = 49214;
inline constexpr int kIdPeriodToCalendar = 49215;
inline constexpr int kIdPeriodMonthArrow = 49217;

class CUniZeitraumDlg : public ui::CNewDialog {
  Q_OBJECT
 public:
  explicit CUniZeitraumDlg(QWidget* parent);
  void DoDataExchange(ui::CDataExchange* dx) override;
  bool OnInitDialog() override;
  bool OnCommand(unsigned id) override;

  foundation::CDate m_dateFrom;
  foundation::CDate m_dateTo;
  int m_bOfferAll = 1;       // the check box "Alles bis heute anzeigen" is shown
  int m_bAllUntilToday = 0;  // its state; while set the end field is disabled

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowMonthMenu();
  void PickWithCalendar(bool from);
  void ReformatDates();
};

// Runs the period dialog for `owner` (a QWidget, may be null) with
// `values`: the start, the end, the open end as the check box and the
// end-follows-today flag as whether the check box is offered. True on OK
// with the values taken back.
bool RunPeriodDialog(void* owner, foundation::PeriodDialogValues& values);

}  // namespace controls
