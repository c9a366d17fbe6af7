// The popups of the reports page: the evaluated finance account and the
// income or expenses of the months table.

#include <QPoint>

#include "evaluations/core/report_common.h"
#include "evaluations/finance_account_menu.h"
#include "evaluations/report_ctrl.h"
#include "evaluations/reports_page.h"
#include "ui/framework/html_text_ctrl.h"
#include "ui/framework/popup_menu.h"

namespace evaluations {
namespace {

constexpr unsigned kTextIncomeCaption = 335;
constexpr int kCheckImage = 27;

}  // namespace

void CReportDlg::OnAccountCaptionClicked() {
  ReportsPageState& state = GetReportsPageState();
  // An empty result leaves account and report alone. Otherwise the choice goes into the page state
  // first, because the updates after it take no argument.
  const std::optional<int32_t> chosen = ChooseFinanceAccountFromMenu(
      this, dynamic_cast<ui::CHtmlTextCtrl*>(GetDlgItem(kIdReportAccount)), state.financeAccount);
  if (!chosen) return;
  state.financeAccount = *chosen;
  UpdateAccountCaption();
  BuildReport();
  UpdateHeader();
  // Returns the keyboard focus from the caption to the report.
  if (m_pReport) m_pReport->setFocus();
}

void CReportDlg::OnIncomeExpenseCaptionClicked() {
  ReportsPageState& state = GetReportsPageState();
  ui::CPopupMenuBuilder menu;
  // The menu ids 1 and 2 equal the values of monthsKind, so the choice can be stored without
  // translation. The check image marks the current kind.
  menu.AddTextItem(ReportText(kTextIncomeCaption), state.monthsKind == 1 ? kCheckImage : -1, 1);
  menu.AddSeparator();
  menu.AddTextItem(ExpensesCaption(), state.monthsKind == 2 ? kCheckImage : -1, 2);
  unsigned choice = static_cast<unsigned>(state.monthsKind);
  auto* caption = dynamic_cast<ui::CHtmlTextCtrl*>(GetDlgItem(kIdIncomeExpense));
  // Without the caption control the menu opens at the top left corner of the page.
  const QPoint point = caption ? caption->GetMenuPoint(0, true) : mapToGlobal(QPoint(0, 0));
  if (!menu.TrackForChoice(choice, this, true, 0, point.x(), point.y())) return;
  // Guards monthsKind, which must stay 1 or 2, against any other id.
  if (choice != 1 && choice != 2) return;
  state.monthsKind = static_cast<int>(choice);
  UpdateIncomeExpenseCaption();
  UpdateHeader();
  BuildReport();
}

}  // namespace evaluations
