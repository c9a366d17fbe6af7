#pragma once
// The bank transactions and bank accounts as the bookings see them
// (bookings/core/bank_transactions.h), read from the open book's records.

namespace banking {

// Installs the implementation for the bookings; called once at start-up.
void InstallBankTransactionsForBookings();

}  // namespace banking
