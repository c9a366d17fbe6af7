/*
 * Creates a bank account, synchronises it and stores it again, marking the book as changed only
 * once a write has succeeded. A cancelled dialog or a failed write therefore leaves that mark
 * alone.
 */
#include "banking/ui/bank_account_creation.h"

#include "banking/bank_account_ops.h"
#include "banking/banking_account.h"
#include "banking/ui/bank_account_setup.h"
#include "banking/ui/booking_account_dlg.h"
#include "data/book_file.h"
#include "data/record_store.h"
#include "data/store_write_check.h"
#include "foundation/markup_escape.h"
#include "foundation/message_box_flags.h"
#include "foundation/text_lookup.h"
#include "foundation/user_interface.h"
#include "ui/framework/dialog_results.h"

namespace banking {
namespace {

constexpr unsigned kTextAskSynchronize = 194;
constexpr unsigned kStyleQuestionYesNo = foundation::kMbYesNo | foundation::kMbIconQuestion;

}  // namespace

bool CreateBankAccount(CBankingKonto& account, int kind, QWidget* parent) {
  // The reset runs first so that it cannot undo the kind and character set assigned next; whatever
  // the caller had in the account is lost even when the dialog is cancelled.
  account.Reset();
  account.m_kind = kind;
  account.m_csv.m_characterSet = kind == kBankKindMt940 ? 1 : 0;
  if (!ChooseBankBookingAccount(account, parent)) return false;
  if (!StoreBankAccountOnItsBookingAccount(account, account)) return false;
  data::SetBookChanged();
  return true;
}

bool AskSynchronizeNewAccount() {
  return foundation::UserInterface().ShowMessage(
             foundation::ConstructTranslatedString(kTextAskSynchronize), kStyleQuestionYesNo) ==
         ui::kIdYes;
}

bool SynchronizeAndStore(CBankingKonto& account, QWidget* parent) {
  constexpr unsigned kTextBankAccountGone = 33177;
  // Must be copied before the run alters the account, as the store needs both states to tell what
  // the run changed.
  const CBankingKonto before = account;
  const bool done = Synchronize(account, parent);
  // Stores even when the run failed, so the result can be false although the account was written.
  if (StoreChangedAccount(account, before)) {
    data::SetBookChanged();
    return done;
  }
  data::CVarBase& store = data::GetBookStore();
  // A refused store without an error means the record is gone.
  if (store.LastError() != data::CVarBase::Error::kNone) {
    data::ShowStoreWriteFailure(store);
  } else {
    std::string text;
    foundation::FormatTranslatedString(text, kTextBankAccountGone,
                                       foundation::EscapeMarkup(account.GetName()));
    foundation::UserInterface().ShowMessage(text, foundation::kMbIconWarning);
  }
  return done;
}

void ResealLegacyCredentials(CBankingKonto& account) {
  if (account.m_legacyCredentials == 0 || account.GetRecordId() == 0) return;
  if (data::CheckStoreWrite(data::GetBookStore().UpdateRecord(account))) {
    // Cleared only after the write, so a failed one is tried again on the next call.
    account.m_legacyCredentials = 0;
    data::SetBookChanged();
  }
}

}  // namespace banking
