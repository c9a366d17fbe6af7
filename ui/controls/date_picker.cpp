/*
 * Runs two modal date pickers and a date edit on the program's date type. Both dialogs take
 * `m_date` as the start value, put a calendar in place of a template control during
 * `OnInitDialog`, and write the pick back to `m_date` before ending with OK. The first learns of a
 * pick through `OnCommand`, the second through Qt signals. The edit replaces a plain template edit
 * and turns plus and minus into day steps on its text.
 */
#include "ui/controls/date_picker.h"

#include <QCalendarWidget>
#include <QKeyEvent>

#include "foundation/text_lookup.h"
#include "ui/controls/core/date_picker_keys.h"
#include "ui/framework/template_controls.h"

namespace controls {

using foundation::CDate;

UniCalendarDlg::UniCalendarDlg(QWidget* parent) : ui::CNewDialog(kDlgCalendarPopup, parent) {}

bool UniCalendarDlg::OnInitDialog() {
  ui::CNewDialog::OnInitDialog();
  if (m_calendar.m_nView < m_calendar.m_nLowestLevel) {
    m_calendar.m_nView = m_calendar.m_nLowestLevel;
  }
  m_calendar.Subclass(kIdCalendar, this);
  m_calendar.ComputeMetrics();
  m_calendar.resize(m_calendar.ControlWidth(), m_calendar.ControlHeight());
  if (m_date.GetDay() < 1) m_date.SetToday();
  m_calendar.m_date = m_date;

  // Falls back to base units of 4 and 8 when the dialog has none. With these the dialog is 40
  // pixels wider and 30 higher than the calendar, which sits at (20, 10), so 20 pixels stay free
  // below it.
  const int unitX = m_nBaseUnitX > 0 ? m_nBaseUnitX : 4;
  const int unitY = m_nBaseUnitY > 0 ? m_nBaseUnitY : 8;
  resize(m_calendar.width() + 40 * unitX / 4, m_calendar.height() + 30 * unitY / 8);
  m_calendar.move(20 * unitX / 4, 10 * unitY / 8);
  m_calendar.show();
  m_calendar.setFocus();
  return true;
}

bool UniCalendarDlg::OnCommand(unsigned id) {
  if (id != unsigned(kIdCalendar)) return ui::CNewDialog::OnCommand(id);
  m_date = m_calendar.GetSelectedDate();
  // A command that comes without a valid day keeps the dialog open, although `m_date` has been
  // overwritten by then.
  if (m_date.GetDay() > 0) EndDialog(ui::kIdOk);
  return true;
}

CUniKalenderDlg::CUniKalenderDlg(QWidget* parent) : ui::CNewDialog(kDlgMonthCalendar, parent) {}

bool CUniKalenderDlg::OnInitDialog() {
  ui::CNewDialog::OnInitDialog();
  QWidget* plain = GetDlgItem(kIdMonthCalendar);
  if (!plain) return true;
  m_pCalendar = new QCalendarWidget(this);
  ui::CopyTemplateState(plain, m_pCalendar);
  // The placeholder may go only after its state has been copied to the calendar.
  delete plain;
  ui::SetWindowStyle(m_pCalendar, ui::GetWindowStyle(m_pCalendar) & ~ui::win::kWsBorder);
  m_pCalendar->setVerticalHeaderFormat(QCalendarWidget::ISOWeekNumbers);
  m_pCalendar->setFirstDayOfWeek(Qt::Monday);
  m_pCalendar->setGridVisible(false);

  // Works on a copy, so `m_date` stays as the caller set it until a day is picked.
  CDate shown = m_date;
  if (shown.GetDay() < 1) shown.SetToday();
  // The month calendar takes dates from 1900 on; an earlier date opens on
  // today.
  if (shown.GetYear() >= 1900 && shown.GetMonth() >= 1 && shown.GetMonth() <= 12) {
    m_pCalendar->setSelectedDate(QDate(shown.GetYear(), shown.GetMonth(), shown.GetDay()));
  }
  connect(m_pCalendar, &QCalendarWidget::clicked, this, &CUniKalenderDlg::OnSelect);
  connect(m_pCalendar, &QCalendarWidget::activated, this, &CUniKalenderDlg::OnSelect);
  return true;
}

void CUniKalenderDlg::OnSelect(const QDate& date) {
  // One double click can raise both connected signals; `IsEnded` drops the second so that the
  // dialog ends once.
  if (!date.isValid() || IsEnded()) return;
  m_date.Set(date.day(), date.month(), date.year());
  EndDialog(ui::kIdOk);
}

DateEditCtrl::DateEditCtrl(QWidget* parent) : QLineEdit(parent) {}

bool DateEditCtrl::SubclassDlgItem(int id, QWidget* dialog) {
  QWidget* plain = ui::GetDlgItem(dialog, id);
  if (!plain || plain == this) return plain == this;
  // `stackUnder` works between siblings only, so the edit first becomes a child of the dialog.
  setParent(dialog);
  ui::CopyTemplateState(plain, this);
  setFocusPolicy(plain->focusPolicy());
  stackUnder(plain);
  delete plain;
  return true;
}

void DateEditCtrl::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  const bool plus = key == Qt::Key_Plus;
  const bool minus = key == Qt::Key_Minus;
  if ((!plus && !minus) || !DateFieldStepsByKeys(foundation::g_nDateFormat)) {
    QLineEdit::keyPressEvent(event);
    return;
  }
  std::string text = QLineEdit::text().toStdString();
  // When the text cannot be stepped it stays unchanged, but the key is still consumed and no sign
  // gets typed.
  if (StepDateFieldText(text, plus ? 1 : -1)) setText(QString::fromStdString(text));
  event->accept();
}

}  // namespace controls
