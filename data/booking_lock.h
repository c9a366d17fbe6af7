#pragma once
// The lock rule of bookings: a booking is locked when it lies on or before
// the locked-until date while the lock mode is on, or, when it touches the
// cash account, on or before the cash locked-until date while the daily
// cash lock runs. Every path that changes bookings asks here first; the
// checks read the lock as the book holds it then (SettingsAsTheBookHoldsThem:
// another program may have switched it on or moved it since), and a write
// holds the lock's settings from its check until it is done (SettingsHold).

#include <cstdint>
#include <vector>

#include "foundation/containers_dword.h"
#include "foundation/date.h"

namespace data {

class CBuchung;

// A date kept as yyyymmdd in a per-book setting (keys 46, 47); the empty
// date when the key is missing or its day part is 0.
foundation::CDate GetSettingYmdDate(int32_t key);

// True while the open book locks bookings: a closing mode (setting 26) or
// the daily cash lock (setting 46) is on.
bool BookUsesLocks();

// The date of the lock that holds `booking`, or the empty date when it is
// not locked, as the program's copy of the settings has it (read anew
// first, SettingsAsTheBookHoldsThem, where a write rests on it): the cash
// locked-until date when the daily cash lock runs, the booking touches the
// cash account and lies on or before it; else the locked-until date when
// the lock mode is on and the booking lies on or before it.
foundation::CDate GetBookingLockDate(const CBuchung& booking);

// Message 355: bookings are locked through `lockDate`.
void ShowBookingLockMessage(const foundation::CDate& lockDate);

// True, after message 355 with the lock date, when the booking is locked;
// true also when the lock could not be read (the user was told why).
bool IsLocked(const CBuchung& booking);

// True, after message 355, when a booking on `date` between the two
// accounts would be locked (for writers that change more than one booking's
// worth, such as an account's opening balance).
bool IsDateLocked(const foundation::CDate& date, int32_t financeAccount, int32_t bookingAccount);

// True, after message 355, when any of `bookings` (not yet stored or about
// to be rewritten) is locked; the first locked one is reported.
bool AnyLocked(const std::vector<CBuchung>& bookings);

// Moves the locked-until date (setting 27) to `date`, or the cash
// locked-until date (setting 47) with MoveCashLockTo, when the book holds
// an earlier one or none: a lock never moves back, also not over a later
// date another program set meanwhile. Read and written under a
// SettingsHold; false when it could not be (the user was told why).
bool MovePeriodLockTo(const foundation::CDate& date);
bool MoveCashLockTo(const foundation::CDate& date);

// True, after message 355, when any booking of `ids` is locked. One id is
// checked as IsLocked does (false when another program deleted it: the
// write that follows tells it gone); several by the earliest date of them
// all and of those touching the cash account. Also true when the bookings
// could not all be read (the user was told why).
bool CheckBookingsLocked(const foundation::CMyDWordArray& ids);

}  // namespace data
