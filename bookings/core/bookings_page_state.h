#pragma once
// The program-wide values of the bookings page that outlive one page
// object: the mode the page factory sets, the account shown, the accounts
// remembered per mode and the open rest of a split booking; and the choice
// of the page account for a mode.

#include <cstdint>
#include <string>

#include "foundation/date.h"
#include "foundation/period.h"

namespace bookings {

// Modes of the bookings page (pages 3, 2 and 4).
inline constexpr int kModeCashBook = 0;
inline constexpr int kModeBankBook = 1;
inline constexpr int kModeOtherBookings = 2;

struct BookingsPageValues {
  int mode = kModeCashBook;      // written by the page factory only
  int32_t pageAccount = 0;       // the account the page shows; 0 = none
  int32_t lastBankAccount = 0;   // mode 1; kept in book option 25
  int32_t lastOtherAccount = 0;  // mode 2; not stored
  int32_t splitRemainder = 0;    // cents of a split still to be booked
};

// The one instance (user-interface thread only).
BookingsPageValues& GetBookingsPageValues();
// Shorthand for GetBookingsPageValues().mode.
int& BookingsPageMode();

// The page account for `mode`: the cash account (book option 4) in mode 0;
// in modes 1 and 2 `remembered` when it is a candidate, else the first
// candidate of the account cache (finance accounts other than the cash
// account in mode 1, accounts that are not finance accounts in mode 2), or
// 0 when there is none.
int32_t ChoosePageAccount(int mode, int32_t remembered);

// The name of the account in the account cache, or its formatted number
// when the name is empty or the account is unknown.
std::string PageAccountName(int32_t account);

// What is left of a split of `remainder` after a part of `gross` (the
// absolute value counts), never below 0.
int32_t RemainingSplit(int32_t remainder, int32_t gross);

// The note printed under the list of the cash book: empty unless `account`
// is the cash account and the daily cash lock starts on a date not after
// the period's end; then text 519 with that date when it lies after the
// period's start, else text 518.
std::string CashLockPrintNote(int32_t account, const foundation::CPeriod& period);

// The heading of the printout: "%s %s   (%s)" of the account's name, the
// period and the book's file title.
std::string PrintHeading(int32_t account, const foundation::CPeriod& period,
                         const std::string& bookTitle);

// The booking's date moved into the month and year of `monthOf`, its day
// clamped to that month (for pasting several bookings).
foundation::CDate MoveIntoMonth(const foundation::CDate& date, const foundation::CDate& monthOf);

}  // namespace bookings
