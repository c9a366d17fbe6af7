/*
 * Plugs the outer modules into the core, in a single run of calls: the control library and the
 * services, then the dialogs, then the page builders. RegisterPageBuilder itself is handed to the
 * bookings, banking and evaluations modules as an argument, so that they add their pages through
 * it. Two hooks for the evaluations are lambdas that run a modal dialog on demand and report
 * whether it was confirmed.
 */
#include "app/program_parts.h"

#include "app/book_dialogs_qt.h"
#include "app/page_registry.h"
#include "app/print_options_dlg.h"
#include "app/program_pages.h"
#include "app/startup_dialogs.h"
#include "app/update_startup.h"
#include "banking/bank_secrets.h"
#include "banking/bank_transactions_for_bookings.h"
#include "banking/ui/banking_pages.h"
#include "bookings/account_dlg_install.h"
#include "bookings/accounts_page.h"
#include "bookings/booking_dialogs_qt.h"
#include "bookings/bookings_page_builders.h"
#include "bookings/lock_dialogs.h"
#include "bookings/search_dlg.h"
#include "evaluations/journal_output.h"
#include "evaluations/journal_pages.h"
#include "evaluations/reports_page.h"
#include "evaluations/statistics_page.h"
#include "onlinebanking/ui/online_fetch.h"
#include "printing/print_services.h"
#include "ui/controls/control_library.h"

namespace app {

void InstallProgramParts() {
  controls::InstallControlLibrary();
  printing::InstallPrintServices();
  InstallOnlineServices();
  InstallBookDialogs();
  InstallShellDialogs();
  bookings::InstallBookingDialogs();
  bookings::InstallSearchDialog();
  bookings::InstallAccountDialogs();
  banking::InstallBankTransactionsForBookings();
  banking::InstallBookSecretsCheck();
  RegisterPageBuilder(bookings::kAccountsPage, &bookings::BuildAccountsPage);
  RegisterProgramPages();
  bookings::RegisterBookingsPages(RegisterPageBuilder);
  banking::RegisterBankingPages(RegisterPageBuilder);
  onlinebanking::InstallBankingRun();
  evaluations::RegisterTotalsPages(RegisterPageBuilder);
  evaluations::RegisterReportsPage(RegisterPageBuilder);
  evaluations::RegisterJournalPages(RegisterPageBuilder);
  // The DATEV export of the journal offers to lock the exported months.
  evaluations::GetJournalExportDialogs().monthLock = [](QWidget* parent, foundation::CDate& date) {
    constexpr unsigned kTextLockBeforeDatevExport = 370;
    bookings::CFestschreibenDlg dialog(parent);
    // The date is both proposal and result. It is copied back only after DoModal returns 1, so a
    // cancelled dialog leaves the caller's date as it was.
    dialog.m_lockDate = date;
    dialog.m_nExplanationId = kTextLockBeforeDatevExport;
    if (dialog.DoModal() != 1) return false;
    date = dialog.m_lockDate;
    return true;
  };
  // No values pass through this hook: the dialog reads the options of the open book itself and
  // stores them in OnOK.
  evaluations::SetProfitLossOptionsEditor([](QWidget* owner) {
    COptionGuVDlg dialog(owner);
    return dialog.DoModal() == 1;
  });
}

}  // namespace app
