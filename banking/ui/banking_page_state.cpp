#include "banking/ui/banking_page_state.h"

#include <utility>

#include "banking/bank_account_ops.h"
#include "banking/banking_account.h"
#include "banking/ui/banking_rows.h"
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

bool FetchNoting(const BankFetchFunction& fetch, CBankingKonto& account, CBankingKonto& readLast,
                 QWidget* parent, std::vector<std::pair<std::string, int>>& summary) {
  const bool online = GetFetchRoute(account) == kFetchRun;
  const int before = online ? CountStoredTransactions(account.GetRecordId()) : 0;
  // A book that cannot be read now (the user was told) is not fetched into.
  if (before < 0) return false;
  const bool fetched = fetch(account, parent, &readLast);
  // The count is left out when the book cannot be read after the fetch.
  const int after = fetched && online ? CountStoredTransactions(account.GetRecordId()) : -1;
  if (after >= 0) summary.emplace_back(account.m_name, after - before);
  return fetched;
}

void ShowFetchSummary(const std::vector<std::pair<std::string, int>>& summary,
                      const std::vector<std::string>& notFetched) {
  if (summary.empty()) return;
  foundation::UserInterface().ShowMessage(FetchSummaryText(summary, notFetched),
                                          foundation::kMbIconInformation);
}

bool LoadAccountForFetch(int32_t id, CBankingKonto& account, bool* gone) {
  if (gone) *gone = id == 0;
  if (id == 0) return false;
  data::CVarBase& store = data::GetBookStore();
  if (store.LoadRecord(account, id)) return true;
  // A load that met no error found no record of the id.
  if (gone && store.LastError() == data::CVarBase::Error::kNone) {
    *gone = true;
    return false;
  }
  data::ShowCutWalk(store, store.LastError() == data::CVarBase::Error::kLockBusy);
  return false;
}

bool FetchAccountTransactions(CBankingKonto& account, QWidget* parent) {
  if (account.m_deactivated != 0) {
    foundation::UserInterface().ShowMessage(
        foundation::ConstructTranslatedString(kTextAccountDeactivated),
        foundation::kMbIconInformation);
    return false;
  }
  const BankFetchFunction& fetch = GetBankFetchFunction();
  if (!fetch) return false;
  CBankingKonto readLast = account;
  std::vector<std::pair<std::string, int>> summary;
  const bool fetched = FetchNoting(fetch, account, readLast, parent, summary);
  // An account another program deleted meanwhile (the fetch named it, and
  // stored nothing for it) is no failure of the disk.
  data::CVarBase& store = data::GetBookStore();
  if (!StoreChangedAccount(account, readLast) &&
      store.LastError() != data::CVarBase::Error::kNone) {
    data::ShowStoreWriteFailure(store);
  }
  ShowFetchSummary(summary);
  return fetched;
}

}  // namespace banking
