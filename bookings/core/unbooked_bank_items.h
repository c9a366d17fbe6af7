#pragma once
// Whether bank transactions are still waiting to be booked up to a date;
// locking a month would shut them out.

#include "foundation/date.h"

namespace bookings {

// True when no transaction of an existing bank account that is not booked
// yet is dated on or before `date`, or when `date` is empty.
bool NoUnbookedBankItemsUntil(const foundation::CDate& date);

}  // namespace bookings
