#pragma once
// What the bookings need of the bank transactions and bank accounts, whose
// records live in the banking layer above: the purpose of a booking's
// transaction, whether transactions still wait to be booked, and the
// booking account of the bank accounts. The banking part installs its
// implementation at start-up; until then the book has no bank transactions.

#include <cstdint>
#include <string>

#include "foundation/date.h"

namespace bookings {

class IBankTransactions {
 public:
  virtual ~IBankTransactions() = default;
  // The purpose of stored transaction `itemId`; false when it does not load.
  virtual bool LoadPurpose(int32_t itemId, std::string& purpose) = 0;
  // True when a transaction of an existing bank account that is not booked
  // yet is dated on or before `date`.
  virtual bool AnyUnbookedUntil(const foundation::CDate& date) = 0;
  // Points every bank account that books to `oldNumber` to `newNumber`;
  // the number of accounts rewritten, or -1 when one was left on
  // `oldNumber` or they could not all be read (the user was told).
  virtual int RenumberBookingAccount(int32_t oldNumber, int32_t newNumber) = 0;
};

// The installed implementation; one that knows no transactions when none is.
IBankTransactions& BankTransactions();
// Installs `transactions` (not owned; must outlive its use); null removes it.
void SetBankTransactions(IBankTransactions* transactions);

}  // namespace bookings
