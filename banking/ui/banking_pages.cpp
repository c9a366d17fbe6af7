/*
 * Passes the two page builders on as functions, so no page is created here.
 */
#include "banking/ui/banking_pages.h"

#include "banking/ui/bank_accounts_page.h"
#include "banking/ui/banking_page.h"

namespace banking {

void RegisterBankingPages(
    const std::function<void(int, std::function<ui::CMainChildDlg*()>)>& registerBuilder) {
  // Calling an empty std::function would throw std::bad_function_call.
  if (!registerBuilder) return;
  registerBuilder(kBankingPage, &BuildBankingPage);
  registerBuilder(kBankAccountsPage, &BuildBankAccountsPage);
}

}  // namespace banking
