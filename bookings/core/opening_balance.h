#pragma once
// The opening balance of a finance account: the lines the dialog shows below
// the entry and the check of OK.

#include <cstdint>
#include <optional>
#include <string>

#include "foundation/date.h"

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

// Takes `bookingDate` as the date of the earliest booking so far
// (`earliest`, today to begin with) when it is a plausible date before it.
void TakeEarlierBookingDate(foundation::CDate& earliest, const foundation::CDate& bookingDate);

// The day the opening balance of `account` stands on, as the book holds
// its bookings now: the day before its earliest booking, or yesterday when
// it has none. None when the bookings could not all be read (the user was
// told why).
std::optional<foundation::CDate> OpeningBalanceDateOf(int32_t account);

// True, after telling why, when `balance` may not become the opening
// balance of finance account `account` as the book holds the settings and
// the bookings now (read under the caller's data::SettingsHold): the day
// it stands on is locked (message 355), the cash account's would be
// negative (text 521), or the bookings could not all be read.
bool OpeningBalanceRefused(int32_t account, int64_t balance);

}  // namespace bookings
