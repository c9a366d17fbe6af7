// Taldor's entry point: the process's QApplication, the user interface for
// the core, the control library, the print and online services, the dialogs
// behind the core's seams, the pages, and the application's whole run.
#include <QApplication>

#include "app/book_dialogs_qt.h"
#include "app/core/command_line.h"
#include "app/page_registry.h"
#include "app/pelmo2_app.h"
#include "app/print_options_dlg.h"
#include "app/program_pages.h"
#include "app/startup_dialogs.h"
#include "app/update_startup.h"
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
#include "ui/framework/qt_user_interface.h"

int main(int argc, char** argv) {
  QApplication qt(argc, argv);
  ui::InstallQtUserInterface();
  controls::InstallControlLibrary();
  printing::InstallPrintServices();
  app::InstallOnlineServices();
  app::InstallBookDialogs();
  app::InstallShellDialogs();
  bookings::InstallBookingDialogs();
  bookings::InstallSearchDialog();
  bookings::InstallAccountDialogs();
  app::RegisterPageBuilder(bookings::kAccountsPage, &bookings::BuildAccountsPage);
  app::RegisterProgramPages();
  bookings::RegisterBookingsPages(app::RegisterPageBuilder);
  banking::RegisterBankingPages(app::RegisterPageBuilder);
  onlinebanking::InstallBankingRun();
  evaluations::RegisterTotalsPages(app::RegisterPageBuilder);
  evaluations::RegisterReportsPage(app::RegisterPageBuilder);
  evaluations::RegisterJournalPages(app::RegisterPageBuilder);
  // The DATEV export of the journal offers to lock the exported months.
  evaluations::GetJournalExportDialogs().monthLock = [](QWidget* parent, foundation::CDate& date) {
    constexpr unsigned kTextLockBeforeDatevExport = 370;
    bookings::CFestschreibenDlg dialog(parent);
    dialog.m_lockDate = date;
    dialog.m_nExplanationId = kTextLockBeforeDatevExport;
    if (dialog.DoModal() != 1) return false;
    date = dialog.m_lockDate;
    return true;
  };
  evaluations::SetProfitLossOptionsEditor([](QWidget* owner) {
    app::COptionGuVDlg dialog(owner);
    return dialog.DoModal() == 1;
  });
  app::Cpelmo2App application(app::JoinArguments(argc, argv));
  return application.Run();
}
