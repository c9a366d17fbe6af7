/*
 * Lets the user set a period by typing, by calendar or by month, with the two dates and the
 * check-box state as the members behind the controls. DoDataExchange ties these members to the
 * controls, so a handler that changes a member calls UpdateData(false) to show it. Clicks on the
 * picture labels come in through eventFilter, which turns them into commands for OnCommand.
 * RunPeriodDialog fills the members before DoModal and copies them back only on OK.
 */
#include "ui/controls/period_dlg.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

#include "ui/controls/check_box.h"
#include "ui/controls/core/period_dlg_months.h"
#include "ui/controls/date_picker.h"
#include "ui/controls/pickers.h"
#include "ui/framework/data_exchange.h"
#include "ui/framework/data_exchange_text.h"
#include "ui/framework/popup_menu.h"

namespace controls {

using foundation::CDate;

namespace {

// Start value for the menu's result; if it is still there after tracking, no month was chosen.
constexpr unsigned kNoMonth = 0xFFFFFFFD;

CDate Today() {
  CDate today;
  today.SetToday();
  return today;
}

}  // namespace

CUniZeitraumDlg::CUniZeitraumDlg(QWidget* parent) : ui::CNewDialog(kDlgPeriod, parent) {}

void CUniZeitraumDlg::DoDataExchange(ui::CDataExchange* dx) {
  ui::DDX_Date(dx, kIdPeriodFrom, m_dateFrom);
  ui::DDX_Date(dx, kIdPeriodTo, m_dateTo);
  DDX_NewCheckBox(dx, kIdPeriodAllUntilToday, m_bAllUntilToday);
}

bool CUniZeitraumDlg::OnInitDialog() {
  ui::CNewDialog::OnInitDialog();
  if (QWidget* box = GetDlgItem(kIdPeriodAllUntilToday); box && !m_bOfferAll) box->hide();
  if (QWidget* to = GetDlgItem(kIdPeriodTo)) to->setEnabled(m_bAllUntilToday == 0);
  ShowPickerPicture(GetDlgItem(kIdPeriodFromCalendar), PickerPicture::kCalendar);
  ShowPickerPicture(GetDlgItem(kIdPeriodToCalendar), PickerPicture::kCalendar);
  ShowPickerPicture(GetDlgItem(kIdPeriodMonthArrow), PickerPicture::kDropArrow);
  // The labels are watched for clicks, the two date fields for losing the focus; eventFilter tells
  // them apart by type and id.
  for (int id : {kIdPeriodFromCalendar, kIdPeriodToCalendar, kIdPeriodMonthArrow, kIdPeriodFrom,
                 kIdPeriodTo}) {
    if (QWidget* control = GetDlgItem(id)) control->installEventFilter(this);
  }
  return true;
}

bool CUniZeitraumDlg::eventFilter(QObject* watched, QEvent* event) {
  auto* control = qobject_cast<QWidget*>(watched);
  if (!control) return false;
  const int id = ui::GetDlgCtrlID(control);
  // A QLabel sends no click signal, so releasing the mouse on one is posted as a command with the
  // label's id.
  if (event->type() == QEvent::MouseButtonRelease && qobject_cast<QLabel*>(control)) {
    ui::PostCommand(this, unsigned(id));
    return true;
  }
  // Once the dialog has ended, a field losing the focus must not read the controls into the result
  // members again.
  if (event->type() == QEvent::FocusOut && (id == kIdPeriodFrom || id == kIdPeriodTo) &&
      !IsEnded()) {
    ReformatDates();
  }
  return false;
}

void CUniZeitraumDlg::ReformatDates() {
  // A text that names no date stays as typed; OK names it.
  UpdateDataKeepingTyped();
  UpdateData(false);
  // Setting a text drops its selection, so the line edit that now has the focus is selected again
  // and typing replaces its content.
  if (auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget())) edit->selectAll();
}

bool CUniZeitraumDlg::OnCommand(unsigned id) {
  if (id >= kCmdFirstPeriodMonth && id <= kCmdLastPeriodMonth) {
    CDate from, to;
    if (PeriodOfMonthCommand(id, Today(), from, to)) {
      m_dateFrom = from;
      m_dateTo = to;
      // A whole month has a fixed end, so the open end is switched off with it.
      m_bAllUntilToday = 0;
      UpdateData(false);
      EndDialog(ui::kIdOk);
    }
    return true;
  }
  switch (id) {
    case kIdPeriodMonthLink:
    case kIdPeriodMonthArrow:
      ShowMonthMenu();
      return true;
    case kIdPeriodAllUntilToday:
      // The new check-box state must reach m_bAllUntilToday before the next line uses it to enable
      // or disable the end field.
      UpdateDataKeepingTyped();
      if (QWidget* to = GetDlgItem(kIdPeriodTo)) to->setEnabled(m_bAllUntilToday == 0);
      return true;
    case kIdPeriodFromCalendar:
      PickWithCalendar(true);
      return true;
    case kIdPeriodToCalendar:
      PickWithCalendar(false);
      return true;
    default:
      return ui::CNewDialog::OnCommand(id);
  }
}

void CUniZeitraumDlg::PickWithCalendar(bool from) {
  // Takes in what is typed in both fields, so the calendar starts from the current entry and the
  // final UpdateData(false) does not bring back an older date in the other field.
  UpdateDataKeepingTyped();
  CUniKalenderDlg picker(this);
  picker.m_date = from ? m_dateFrom : m_dateTo;
  if (picker.DoModal() != ui::kIdOk) return;
  (from ? m_dateFrom : m_dateTo) = picker.m_date;
  const int id = from ? kIdPeriodFrom : kIdPeriodTo;
  // The picked date must stand in its field before setFocus: if the other date field loses the
  // focus, ReformatDates reads both fields again and would pick up the old text.
  ShowGivenValue(id, ui::DateFieldText(picker.m_date));
  if (QWidget* field = GetDlgItem(id)) field->setFocus();
  UpdateData(false);
}

void CUniZeitraumDlg::ShowMonthMenu() {
  ui::CPopupMenuBuilder menu;
  for (const PeriodMonthItem& item : BuildPeriodMonthItems(Today())) {
    if (item.command == 0) {
      menu.AddSeparator();
    } else {
      menu.AddTextItem(item.text, -1, item.command);
    }
  }
  QPoint at;
  if (QWidget* arrow = GetDlgItem(kIdPeriodMonthArrow)) {
    at = arrow->mapToGlobal(QPoint(0, arrow->height() + 4));
  }
  unsigned chosen = kNoMonth;
  // OnCommand ends the dialog for a valid month, so nothing after this call should rely on it
  // still being open.
  if (menu.TrackForChoice(chosen, this, false, 0xFFFF, at.x(), at.y()) && chosen != kNoMonth) {
    OnCommand(chosen);
  }
}

bool RunPeriodDialog(void* owner, foundation::PeriodDialogValues& values) {
  // The cast from void* neither checks nor adjusts the pointer, so `owner` must have been passed
  // as a QWidget*.
  CUniZeitraumDlg dialog(static_cast<QWidget*>(owner));
  dialog.m_dateFrom = values.from;
  dialog.m_dateTo = values.to;
  dialog.m_bAllUntilToday = values.openEnd ? 1 : 0;
  dialog.m_bOfferAll = values.endFollowsToday ? 1 : 0;
  if (dialog.DoModal() != ui::kIdOk) return false;
  values.from = dialog.m_dateFrom;
  values.to = dialog.m_dateTo;
  values.openEnd = dialog.m_bAllUntilToday != 0;
  return true;
}

}  // namespace controls
