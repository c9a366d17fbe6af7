#include "banking/bank_transactions_for_bookings.h"

#include <optional>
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

  std::optional<std::vector<int32_t>> BankBookingAccounts() override {
    std::vector<int32_t> numbers;
    CBankingKonto bankAccount;
    while (bankAccount.ReadNext()) numbers.push_back(bankAccount.m_bookingAccount);
    if (!data::WalkWasWhole(bankAccount)) return std::nullopt;
    return numbers;
  }

  // Each walk is whole: part of the bank accounts rewritten would leave the
  // others booking on an old number. None is rewritten when they cannot all
  // be read (the user is told).
  std::optional<std::vector<int32_t>> MoveBankAccountsOffNumbers(
      const std::vector<bookings::NumberMove>& moves, data::UnchangedRecords& unchanged,
      int& written) override {
    // 0 is no booking account, never an account's number.
    auto moveOf = [&moves](int32_t number) -> const bookings::NumberMove* {
      if (number <= 0) return nullptr;
      for (const bookings::NumberMove& m : moves) {
        if (m.from == number) return &m;
      }
      return nullptr;
    };
    auto move = [&moveOf](CBankingKonto& account) {
      const bookings::NumberMove* m = moveOf(account.m_bookingAccount);
      if (m == nullptr || m->to == 0) return false;
      account.m_bookingAccount = m->to;
      return true;
    };
    auto gather = [&move]() -> std::optional<std::vector<CBankingKonto>> {
      std::vector<CBankingKonto> found;
      CBankingKonto bankAccount;
      while (bankAccount.ReadNext()) {
        CBankingKonto copy = bankAccount;
        if (move(copy)) found.push_back(bankAccount);
      }
      if (!data::WalkWasWhole(bankAccount)) return std::nullopt;
      return found;
    };
    auto name = [](const CBankingKonto& account) { return account.m_name; };
    const std::optional<std::vector<CBankingKonto>> left =
        data::ChangeUntilNoneLeft<CBankingKonto>(gather, move, name, unchanged, written);
    if (!left) return std::nullopt;
    std::vector<int32_t> kept;
    for (const CBankingKonto& account : *left) kept.push_back(account.m_bookingAccount);
    // Those of an account without a replacement keep its number.
    CBankingKonto bankAccount;
    while (bankAccount.ReadNext()) {
      const bookings::NumberMove* m = moveOf(bankAccount.m_bookingAccount);
      if (m == nullptr || m->to != 0) continue;
      unchanged.NoteReason(bankAccount.m_name, bookings::kNoReplacementReason);
      kept.push_back(m->from);
    }
    if (!data::WalkWasWhole(bankAccount)) return std::nullopt;
    return kept;
  }
};

}  // namespace

void InstallBankTransactionsForBookings() {
  static BookBankTransactions transactions;
  bookings::SetBankTransactions(&transactions);
}

}  // namespace banking
