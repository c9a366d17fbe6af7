#include "bookings/core/bank_transactions.h"

namespace bookings {
namespace {

class NoBankTransactions : public IBankTransactions {
 public:
  bool LoadPurpose(int32_t, std::string&) override { return false; }
  bool AnyUnbookedUntil(const foundation::CDate&) override { return false; }
  int RenumberBookingAccount(int32_t, int32_t) override { return 0; }
};

IBankTransactions* installed = nullptr;

}  // namespace

IBankTransactions& BankTransactions() {
  static NoBankTransactions none;
  return installed != nullptr ? *installed : none;
}

void SetBankTransactions(IBankTransactions* transactions) { installed = transactions; }

}  // namespace bookings
