/*
 * Edits an account's opening balance and shows at once what it makes of the later balance.
 * m_nBalance, in cents, is the shared value: leaving the edit or pressing OK reads it, and
 * UpdateLines derives the dependent lines from it and m_nBookingsBefore. Account, dates and sums
 * must be set before the dialog opens, since the heading and date labels are built only once.
 */
#include "bookings/opening_balance_dlg.h"

#include <QApplication>

#include "bookings/core/booking_validation.h"
#include "bookings/core/opening_balance.h"
#include "bookings/dialog_helpers.h"
#include "foundation/amounts.h"
#include "foundation/text_lookup.h"
#include "foundation/typed_amount.h"
#include "ui/framework/command_target.h"
#include "ui/framework/data_exchange.h"
#include "ui/framework/data_exchange_text.h"
#include "ui/framework/dialog_results.h"

namespace bookings {
namespace {

constexpr unsigned kTextBalanceOn = 520;

std::string BalanceLabel(const foundation::CDate& date) {
  std::string text;
  foundation::FormatTranslatedString(text, kTextBalanceOn, date.Format());
  return text + ":";
}

}  // namespace

SaldoDlg::SaldoDlg(QWidget* parent) : CNewDialog(kOpeningBalanceDialog, parent) {
  m_openingDate.SetToday();
}

bool SaldoDlg::OnInitDialog() {
  CNewDialog::OnInitDialog();
  SetItemText(*this, kIdOpeningHeading, "<h1>" + AccountComboText(m_nAccount));
  foundation::CDate shown = m_openingDate;
  // Affects the label only, m_openingDate stays empty. Opened on 17 May, the label names 1 May.
  if (shown.IsEmpty()) {
    shown.SetToday();
    shown = foundation::CDate(1, shown.GetMonth(), shown.GetYear());
  }
  SetItemText(*this, kIdOpeningLabel, BalanceLabel(shown));
  SetItemText(*this, kIdResultLabel, BalanceLabel(m_periodStart));
  UpdateLines();
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget*) {
    // The signal comes for every change of focus in the application; only leaving the balance edit
    // matters, and not once the dialog has ended.
    if (!old || IsEnded() || ui::GetDlgCtrlID(old) != kIdOpeningBalance) return;
    // A text that is not one amount stays as typed; OK names it.
    const foundation::TypedAmount read = foundation::ReadTypedAmount(
        GetItemText(*this, kIdOpeningBalance), foundation::GetGlobalCurrency());
    if (!read.IsAmount()) return;
    m_nBalance = read.cents;
    UpdateData(false);
    UpdateLines();
  });
  return true;
}

void SaldoDlg::DoDataExchange(ui::CDataExchange* dx) {
  ui::DDX_Amount(dx, kIdOpeningBalance, m_nBalance, foundation::GetGlobalCurrency());
}

void SaldoDlg::UpdateLines() {
  const OpeningBalanceLines lines = BuildOpeningBalanceLines(m_nBalance, m_nBookingsBefore);
  // The four controls appear and disappear together, and their texts are set even while hidden.
  for (int id : {kIdBookingsLabel, kIdBookingsSum, kIdResultLabel, kIdResult}) {
    ShowItem(*this, id, lines.visible);
  }
  SetItemText(*this, kIdBookingsSum, lines.bookings);
  SetItemText(*this, kIdResult, lines.result);
}

void SaldoDlg::OnOK() {
  if (!UpdateData(true)) return;
  // A store checks the entry itself, as the book holds the settings when it
  // writes.
  if (m_store) {
    if (!m_store()) {
      FocusItem(*this, kIdOpeningBalance);
      return;
    }
  } else if (const unsigned refusal = CheckOpeningBalance(m_nAccount, m_nBalance); refusal != 0) {
    ShowMessageId(refusal, kStyleWarning);
    FocusItem(*this, kIdOpeningBalance);
    return;
  }
  EndDialog(ui::kIdOk);
}

}  // namespace bookings
