#include "banking/ui/bank_account_deletion.h"

#include <algorithm>

#include "banking/banking_account.h"
#include "banking/banking_item.h"
#include "data/record_store.h"
#include "data/store_write_check.h"

namespace banking {

std::vector<int32_t> DeleteBankAccounts(const std::vector<int32_t>& ids) {
  std::vector<int32_t> deleted;
  data::StoreWriteFailures failures;
  for (int32_t id : ids) {
    CBankingKonto account;
    if (id == 0 || !data::GetBookStore().LoadRecord(account, id)) continue;
    account.SetInUse(false);
    if (failures.Check(data::GetBookStore().UpdateRecord(account))) deleted.push_back(id);
  }
  if (deleted.empty()) return deleted;
  // Collected first, deleted afterwards: the walk over the store is not
  // disturbed by its own deletions.
  std::vector<CBankingItem> items;
  CBankingItem item;
  while (item.ReadNext()) {
    if (std::find(deleted.begin(), deleted.end(), item.m_bankAccountId) != deleted.end())
      items.push_back(item);
  }
  for (CBankingItem& gone : items) {
    gone.SetInUse(false);
    failures.Check(data::GetBookStore().UpdateRecord(gone));
  }
  return deleted;
}

}  // namespace banking
