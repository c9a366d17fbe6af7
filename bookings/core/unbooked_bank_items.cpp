#include "bookings/core/unbooked_bank_items.h"

#include <set>

#include "banking/banking_account.h"
#include "banking/banking_item.h"

namespace bookings {

bool NoUnbookedBankItemsUntil(const foundation::CDate& date) {
  if (date.IsEmpty()) return true;
  std::set<int32_t> accounts;
  banking::CBankingKonto account;
  while (account.ReadNext()) accounts.insert(account.GetRecordId());
  banking::CBankingItem item;
  while (item.ReadNext()) {
    if (item.m_flags[banking::kItemFlagBooked] != 0) continue;
    if (accounts.count(item.m_bankAccountId) == 0) continue;
    if (!item.m_date.IsEmpty() && !(item.m_date > date)) {
      item.ReleaseStore();
      return false;
    }
  }
  return true;
}

}  // namespace bookings
