/*
 * Gives the bookings one access point to the bank transactions: BankTransactions() returns the
 * implementation last passed to SetBankTransactions, or an empty one while that pointer is null,
 * so callers need no null check.
 */
#include "bookings/core/bank_transactions.h"

namespace bookings {
namespace {

class NoBankTransactions : public IBankTransactions {
 public:
  bool LoadPurpose(int32_t, std::string&) override { return false; }
  bool AnyUnbookedUntil(const foundation::CDate&) override { return false; }
  std::optional<std::vector<int32_t>> AccountsUsedInBanking() override {
    // An empty list says that everything was read and nothing was found; nullopt would report a
    // failed read to the caller.
    return std::vector<int32_t>();
  }
  std::optional<std::vector<int32_t>> MoveBankingOffNumbers(const std::vector<NumberMove>&,
                                                            data::UnchangedRecords&,
                                                            int&) override {
    return std::vector<int32_t>();
  }
  bool BankAccountsMayTake(const std::vector<NumberMove>&, data::AccountRefusals&) override {
    return true;
  }
  std::optional<std::vector<std::string>> BankAccountsOn(int32_t) override {
    return std::vector<std::string>();
  }
};

IBankTransactions* installed = nullptr;

}  // namespace

IBankTransactions& BankTransactions() {
  static NoBankTransactions none;
  return installed != nullptr ? *installed : none;
}

void SetBankTransactions(IBankTransactions* transactions) { installed = transactions; }

}  // namespace bookings
