// The popups of the reports page: the evaluated finance account and the
// income or expenses of the months table.

#include <QPoint>

#include "data/account.h"
#include "data/account_cache.h"
#include "evaluations/core/report_common.h"
#include "evaluations/report_ctrl.h"
#include "evaluations/reports_page.h"
#include "ui/framework/html_text_ctrl.h"
#include "ui/framework/popup_menu.h"

namespace evaluations {
namespace {

constexpr unsigned kTextAllAccounts = 171;
constexpr unsigned kTextIncomeCaption = 335;
constexpr unsigned kAccountSymbolsBitmap = 162;
constexpr int kCheckImage = 27;

}  // namespace

void CReportDlg::OnAccountCaptionClicked() {
  data::CAccountCache& cache = data::GetAccountCache();
  ui::CPopupMenuBuilder menu;
  std::vector<int32_t> numbers = {0};
  menu.AddTextItem(ReportText(kTextAllAccounts), -1, 1);
  for (int i = 0; i < cache.GetCount(); ++i) {
    const data::CAccountCacheEntry& entry = cache.GetAt(i);
    if (entry.kind != data::kKindFinance) continue;
    numbers.push_back(entry.number);
    menu.AddTextItem(data::FormatAccountNumber(entry.number) + " " + entry.name, entry.symbol,
                     static_cast<unsigned>(numbers.size()));
  }
  ReportsPageState& state = GetReportsPageState();
  unsigned choice = 1;
  for (size_t i = 0; i < numbers.size(); ++i)
    if (numbers[i] == state.financeAccount) choice = static_cast<unsigned>(i + 1);
  auto* caption = dynamic_cast<ui::CHtmlTextCtrl*>(GetDlgItem(kIdReportAccount));
  const QPoint point = caption ? caption->GetMenuPoint(0, true) : mapToGlobal(QPoint(0, 0));
  if (!menu.TrackForChoice(choice, this, true, kAccountSymbolsBitmap, point.x(), point.y())) return;
  if (choice < 1 || choice > numbers.size()) return;
  state.financeAccount = numbers[choice - 1];
  UpdateAccountCaption();
  BuildReport();
  UpdateHeader();
  if (m_pReport) m_pReport->setFocus();
}

void CReportDlg::OnIncomeExpenseCaptionClicked() {
  ReportsPageState& state = GetReportsPageState();
  ui::CPopupMenuBuilder menu;
  menu.AddTextItem(ReportText(kTextIncomeCaption), state.monthsKind == 1 ? kCheckImage : -1, 1);
  menu.AddSeparator();
  menu.AddTextItem(ExpensesCaption(), state.monthsKind == 2 ? kCheckImage : -1, 2);
  unsigned choice = static_cast<unsigned>(state.monthsKind);
  auto* caption = dynamic_cast<ui::CHtmlTextCtrl*>(GetDlgItem(kIdIncomeExpense));
  const QPoint point = caption ? caption->GetMenuPoint(0, true) : mapToGlobal(QPoint(0, 0));
  if (!menu.TrackForChoice(choice, this, true, 0, point.x(), point.y())) return;
  if (choice != 1 && choice != 2) return;
  state.monthsKind = static_cast<int>(choice);
  UpdateIncomeExpenseCaption();
  UpdateHeader();
  BuildReport();
}

}  // namespace evaluations
