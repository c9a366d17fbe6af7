#include "banking/bank_transactions_for_bookings.h"

#include <set>

#include "banking/banking_account.h"
#include "banking/banking_item.h"
#include "bookings/core/bank_transactions.h"
#include "data/record_store.h"
#include "data/store_write_check.h"

namespace banking {
namespace {

class BookBankTransactions : public bookings::IBankTransactions {
 public:
  bool LoadPurpose(int32_t itemId, std::string& purpose) override {
    CBankingItem item;
    if (itemId == 0 || !data::GetBookStore().LoadRecord(item, itemId)) return false;
    purpose = item.GetPurpose();
    return true;
  }

  bool AnyUnbookedUntil(const foundation::CDate& date) override {
    std::set<int32_t> accounts;
    CBankingKonto account;
    while (account.ReadNext()) accounts.insert(account.GetRecordId());
    CBankingItem item;
    while (item.ReadNext()) {
      if (item.m_flags[kItemFlagBooked] != 0) continue;
      if (accounts.count(item.m_bankAccountId) == 0) continue;
      if (!item.m_date.IsEmpty() && !(item.m_date > date)) {
        item.ReleaseStore();
        return true;
      }
    }
    return false;
  }

  int RenumberBookingAccount(int32_t oldNumber, int32_t newNumber) override {
    int changed = 0;
    CBankingKonto bankAccount;
    data::StoreWriteFailures failures;
    while (bankAccount.ReadNext()) {
      if (bankAccount.m_bookingAccount != oldNumber) continue;
      bankAccount.m_bookingAccount = newNumber;
      if (failures.Check(data::GetBookStore().UpdateRecord(bankAccount))) ++changed;
    }
    return changed;
  }
};

}  // namespace

void InstallBankTransactionsForBookings() {
  static BookBankTransactions transactions;
  bookings::SetBankTransactions(&transactions);
}

}  // namespace banking
