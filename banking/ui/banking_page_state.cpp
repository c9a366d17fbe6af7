#include "banking/ui/banking_page_state.h"

#include <utility>

#include "banking/banking_account.h"
#include "data/record_store.h"
#include "data/store_write_check.h"
#include "foundation/message_box_flags.h"
#include "foundation/text_lookup.h"
#include "foundation/user_interface.h"

namespace banking {
namespace {

constexpr unsigned kTextAccountDeactivated = 490;

BankFetchFunction& FetchSlot() {
  static BankFetchFunction fetch;
  return fetch;
}

}  // namespace

BankingPageValues& GetBankingPageValues() {
  static BankingPageValues values;
  return values;
}

void SetBankFetchFunction(BankFetchFunction fetch) { FetchSlot() = std::move(fetch); }

const BankFetchFunction& GetBankFetchFunction() { return FetchSlot(); }

bool FetchAccountTransactions(CBankingKonto& account, QWidget* parent) {
  if (account.m_deactivated != 0) {
    foundation::UserInterface().ShowMessage(
        foundation::ConstructTranslatedString(kTextAccountDeactivated),
        foundation::kMbIconInformation);
    return false;
  }
  const BankFetchFunction& fetch = GetBankFetchFunction();
  if (!fetch) return false;
  const bool fetched = fetch(account, parent);
  data::CheckStoreWrite(data::GetBookStore().UpdateRecord(account));
  return fetched;
}

}  // namespace banking
