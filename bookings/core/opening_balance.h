#pragma once
// The opening balance of a finance account: the lines the dialog shows below
// the entry and the check of OK.

#include <cstdint>
#include <string>

namespace bookings {

struct OpeningBalanceLines {
  bool visible = false;  // only when bookings lie before the shown period
  std::string bookings;  // the sum of those bookings
  std::string result;    // the opening balance plus that sum
};

// The lines for opening balance `balance` and `bookingsBefore` (cents).
OpeningBalanceLines BuildOpeningBalanceLines(int64_t balance, int64_t bookingsBefore);

// The text id that refuses `balance` for `account` (521 for a negative
// balance of the cash account), 0 when it is accepted.
unsigned CheckOpeningBalance(int32_t account, int64_t balance);

}  // namespace bookings
