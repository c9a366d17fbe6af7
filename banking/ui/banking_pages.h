#pragma once
// Registration of the banking pages with the main window's page registry:
// page 9 (the transactions of a bank account) and page 14 (the bank
// accounts).

#include <functional>

#include "ui/framework/main_child_dlg.h"

namespace banking {

// Hands the builders of pages 9 and 14 to `registerBuilder` (the page
// registry's registration function, e.g. app::RegisterPageBuilder).
void RegisterBankingPages(
    const std::function<void(int, std::function<ui::CMainChildDlg*()>)>& registerBuilder);

}  // namespace banking
