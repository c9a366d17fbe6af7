/*
 * Runs the file import of an account only when GetFetchRoute answers kFetchFileImport; otherwise
 * it shows a message and returns false without importing. InstallFileImport registers the general
 * FetchTransactions with the banking pages, not the function above, which is for callers that want
 * files only.
 */
#include "banking/ui/file_import.h"

#include "banking/bank_account_ops.h"
#include "banking/banking_account.h"
#include "banking/ui/bank_account_setup.h"
#include "banking/ui/banking_page_state.h"
#include "foundation/message_box_flags.h"
#include "foundation/text_lookup.h"
#include "foundation/user_interface.h"

namespace banking {
namespace {

constexpr unsigned kTextFetchUnavailable = 29284;
constexpr unsigned kStyleInformation = foundation::kMbIconInformation;

}  // namespace

bool FetchTransactionsFromFile(CBankingKonto& account, QWidget* parent) {
  if (GetFetchRoute(account) != kFetchFileImport) {
    foundation::UserInterface().ShowMessage(
        foundation::ConstructTranslatedString(kTextFetchUnavailable), kStyleInformation);
    return false;
  }
  return RunFileImport(account, parent);
}

void InstallFileImport() { SetBankFetchFunction(&FetchTransactions); }

}  // namespace banking
