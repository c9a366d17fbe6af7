#include "bookings/core/unbooked_bank_items.h"

#include "bookings/core/bank_transactions.h"

namespace bookings {

// An empty date sets no limit to check, so it passes without a query.
bool NoUnbookedBankItemsUntil(const foundation::CDate& date) {
  return date.IsEmpty() || !BankTransactions().AnyUnbookedUntil(date);
}

}  // namespace bookings
