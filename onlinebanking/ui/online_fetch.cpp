#include "onlinebanking/ui/online_fetch.h"

#include "banking/bank_account_ops.h"
#include "banking/banking_account.h"
#include "banking/ui/banking_page_state.h"
#include "banking/ui/file_import.h"
#include "foundation/text_lookup.h"
#include "foundation/user_interface.h"
#include "onlinebanking/run/banking_run_job.h"
#include "onlinebanking/ui/banking_run_dlg.h"
#include "ui/framework/dialog_results.h"

namespace onlinebanking {
namespace {

constexpr unsigned kTextMissingPaypal = 29134;
constexpr unsigned kTextMissingStripe = 29253;
constexpr unsigned kTextFetchUnavailable = 29284;
constexpr unsigned kTextBankingError = 29085;
constexpr unsigned kStyleExclamation = 0x30;
constexpr unsigned kStyleInformation = 0x40;
constexpr unsigned kStyleError = 0x10;

void Show(unsigned textId, unsigned style) {
  foundation::UserInterface().ShowMessage(foundation::ConstructTranslatedString(textId), style);
}

}  // namespace

void ShowBankingError(const std::string& accountName, int errorCode, const std::string& errorText) {
  std::string page;
  foundation::FormatTranslatedString(page, kTextBankingError, accountName, errorCode);
  // The message box has no tab stops: the page's column tab becomes a blank.
  for (size_t pos = page.find("<tab60>"); pos != std::string::npos; pos = page.find("<tab60>"))
    page.replace(pos, 7, " ");
  foundation::UserInterface().ShowMessage(page + errorText, kStyleError);
}

bool FetchAccountTransactions(banking::CBankingKonto& account, QWidget* parent) {
  switch (banking::GetFetchRoute(account)) {
    case banking::kFetchFileImport:
      return banking::FetchTransactionsFromFile(account, parent);
    case banking::kFetchNothing:
      return true;
    case banking::kFetchMissingPaypal:
      Show(kTextMissingPaypal, kStyleExclamation);
      return false;
    case banking::kFetchMissingStripe:
      Show(kTextMissingStripe, kStyleExclamation);
      return false;
    case banking::kFetchRun:
      break;
  }
  if (!HasRunJob(account)) {
    Show(kTextFetchUnavailable, kStyleInformation);
    return false;
  }
  CUniBankingRunDlg dialog(account, parent);
  if (dialog.DoModal() != ui::kIdOk) return false;
  if (dialog.m_nErrorCode < 1) {
    account.SetSessionPin({});
    return true;
  }
  ShowBankingError(account.GetName(), dialog.m_nErrorCode, dialog.m_strErrorText);
  return false;
}

void InstallBankingRun() { banking::SetBankFetchFunction(&FetchAccountTransactions); }

}  // namespace onlinebanking
