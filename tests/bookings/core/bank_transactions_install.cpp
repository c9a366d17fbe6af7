// The bookings' rules run here against the bank records of the test book,
// as in the program, where the banking part installs them at start-up.
#include "banking/bank_transactions_for_bookings.h"

namespace {

const bool kInstalled = [] {
  banking::InstallBankTransactionsForBookings();
  return true;
}();

}  // namespace
