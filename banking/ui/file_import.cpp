#include "banking/ui/file_import.h"

#include "banking/banking_account.h"
#include "banking/ui/banking_page_state.h"
#include "banking/ui/import_dlg.h"
#include "foundation/text_lookup.h"
#include "foundation/user_interface.h"
#include "ui/framework/dialog_results.h"

namespace banking {
namespace {

constexpr unsigned kTextFetchUnavailable = 29284;
constexpr unsigned kStyleInformation = 0x40;

bool IsFedByFile(const CBankingKonto& account) {
  switch (account.m_kind) {
    case kBankKindCsv:
    case kBankKindMt940:
      return true;
    case kBankKindPaypal:
      return account.m_fetchByFile != 0;
    default:
      return false;
  }
}

}  // namespace

bool FetchTransactionsFromFile(CBankingKonto& account, QWidget* parent) {
  if (!IsFedByFile(account)) {
    foundation::UserInterface().ShowMessage(
        foundation::ConstructTranslatedString(kTextFetchUnavailable), kStyleInformation);
    return false;
  }
  CUniCsvImportDlg dialog(account, parent);
  return dialog.DoModal() == ui::kIdOk;
}

void InstallFileImport() { SetBankFetchFunction(&FetchTransactionsFromFile); }

}  // namespace banking
