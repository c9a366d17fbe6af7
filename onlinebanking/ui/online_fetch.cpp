#include "onlinebanking/ui/online_fetch.h"

#include "banking/bank_account_ops.h"
#include "banking/banking_account.h"
#include "banking/ui/banking_page_state.h"
#include "banking/ui/file_import.h"
#include "foundation/message_box_flags.h"
#include "foundation/text_lookup.h"
#include "foundation/user_interface.h"
#include "onlinebanking/run/banking_run_job.h"
#include "onlinebanking/ui/banking_run_dlg.h"
#include "onlinebanking/ui/qt_tan_ui.h"
#include "ui/framework/dialog_results.h"

namespace onlinebanking {
namespace {

constexpr unsigned kTextMissingPaypal = 29134;
constexpr unsigned kTextMissingStripe = 29253;
constexpr unsigned kTextFetchUnavailable = 29284;
constexpr unsigned kTextBankingError = 29085;
constexpr unsigned kStyleExclamation = foundation::kMbIconWarning;
constexpr unsigned kStyleInformation = foundation::kMbIconInformation;
constexpr unsigned kStyleError = foundation::kMbIconError;

void Show(unsigned textId, unsigned style) {
  foundation::UserInterface().ShowMessage(foundation::ConstructTranslatedString(textId), style);
}

}  // namespace

void ShowBankingError(const std::string& accountName, int errorCode, const std::string& errorText) {
  std::string page;
  foundation::FormatTranslatedString(page, kTextBankingError, accountName, errorCode);
  // The message box has no tab stops: the page's column tab becomes a blank.
  // (Built anew rather than replaced in place: GCC 12 misreads the in-place
  // replace as an overlapping copy and warns.)
  const std::string tab = "<tab60>";
  std::string text;
  size_t from = 0;
  for (size_t pos = page.find(tab); pos != std::string::npos; pos = page.find(tab, from)) {
    text.append(page, from, pos - from).append(" ");
    from = pos + tab.size();
  }
  text.append(page, from, std::string::npos);
  foundation::UserInterface().ShowMessage(text + errorText, kStyleError);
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
  // A FinTS run without a stored PIN asks for one first; it is kept for
  // this run only.
  if (!banking::HasPinAtHand(account)) {
    std::string pin;
    if (!ShowPinDialog(parent, account.GetName(), pin)) return false;
    account.SetSessionPin(pin);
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

void InstallBankingRun() {
  banking::SetBankFetchFunction(&FetchAccountTransactions);
  InstallFinTsRunJob();
}

}  // namespace onlinebanking
