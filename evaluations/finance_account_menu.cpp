#include "evaluations/finance_account_menu.h"

#include <QPoint>
#include <vector>

#include "data/account.h"
#include "data/account_cache.h"
#include "evaluations/core/report_common.h"
#include "ui/framework/html_text_ctrl.h"
#include "ui/framework/popup_menu.h"

namespace evaluations {
namespace {

constexpr unsigned kTextAllAccounts = 171;
constexpr unsigned kAccountSymbolsBitmap = 162;

}  // namespace

std::optional<int32_t> ChooseFinanceAccountFromMenu(QWidget* owner, ui::CHtmlTextCtrl* caption,
                                                    int32_t current) {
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
  unsigned choice = 1;
  for (size_t i = 0; i < numbers.size(); ++i)
    if (numbers[i] == current) choice = static_cast<unsigned>(i + 1);
  const QPoint point = caption ? caption->GetMenuPoint(0, true) : owner->mapToGlobal(QPoint(0, 0));
  if (!menu.TrackForChoice(choice, owner, true, kAccountSymbolsBitmap, point.x(), point.y()))
    return std::nullopt;
  if (choice < 1 || choice > numbers.size()) return std::nullopt;
  return numbers[choice - 1];
}

}  // namespace evaluations
