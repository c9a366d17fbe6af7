/*
 * Turns the in-out account number of the shared account menu into an optional result.
 */
#include "evaluations/finance_account_menu.h"

#include <QPoint>

#include "data/account_editing.h"
#include "ui/framework/html_text_ctrl.h"

namespace evaluations {
namespace {

constexpr unsigned kTextAllAccounts = 171;

}  // namespace

std::optional<int32_t> ChooseFinanceAccountFromMenu(QWidget* owner, ui::CHtmlTextCtrl* caption,
                                                    int32_t current) {
  const QPoint point = caption ? caption->GetMenuPoint(0, false) : owner->mapToGlobal(QPoint(0, 0));
  // Holds the current account going in and the chosen one coming out; after a cancel it is
  // discarded.
  int32_t number = current;
  if (!data::ChooseAccountFromMenu(number, true, true, kTextAllAccounts, point.x(), point.y()))
    return std::nullopt;
  return number;
}

}  // namespace evaluations
