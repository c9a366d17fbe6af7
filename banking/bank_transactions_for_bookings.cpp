#include "banking/bank_transactions_for_bookings.h"

#include <set>
#include <vector>

#include "banking/banking_account.h"
#include "banking/banking_item.h"
#include "bookings/core/bank_transactions.h"
#include "data/record_changes.h"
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

  // A book that cannot be read whole (the user is told) may hold unbooked
  // transactions: the answer is yes then, so that the user is asked.
  bool AnyUnbookedUntil(const foundation::CDate& date) override {
    std::set<int32_t> accounts;
    CBankingKonto account;
    while (account.ReadNext()) accounts.insert(account.GetRecordId());
    if (!data::WalkWasWhole(account)) return true;
    CBankingItem item;
    while (item.ReadNext()) {
      if (item.m_flags[kItemFlagBooked] != 0) continue;
      if (accounts.count(item.m_bankAccountId) == 0) continue;
      if (!item.m_date.IsEmpty() && !(item.m_date > date)) {
        item.ReleaseStore();
        return true;
      }
    }
    return !data::WalkWasWhole(item);
  }

  // The bank accounts are gathered in one whole walk first: part of them
  // renumbered would leave the others booking on the old number. None is
  // rewritten when they cannot all be read (the user is told).
  int RenumberBookingAccount(int32_t oldNumber, int32_t newNumber) override {
    std::vector<CBankingKonto> renumbered;
    CBankingKonto bankAccount;
    while (bankAccount.ReadNext()) {
      if (bankAccount.m_bookingAccount == oldNumber) renumbered.push_back(bankAccount);
    }
    if (!data::WalkWasWhole(bankAccount)) return -1;
    auto renumber = [oldNumber, newNumber](CBankingKonto& account) {
      if (account.m_bookingAccount != oldNumber) return false;
      account.m_bookingAccount = newNumber;
      return true;
    };
    const data::ChangeCount count = data::ChangeRecords(
        renumbered, renumber, [](const CBankingKonto& account) { return account.m_name; });
    // A bank account left on the old number keeps that account.
    return count.left > 0 ? -1 : count.written;
  }
};

}  // namespace

void InstallBankTransactionsForBookings() {
  static BookBankTransactions transactions;
  bookings::SetBankTransactions(&transactions);
}

}  // namespace banking
