#include "data/booking_lock.h"

#include <string>

#include "data/booking.h"
#include "data/option_cache.h"
#include "data/option_item.h"
#include "data/record_store.h"
#include "data/settings_hold.h"
#include "data/store_write_check.h"
#include "foundation/message_box_flags.h"
#include "foundation/text_lookup.h"
#include "foundation/user_interface.h"

namespace data {
namespace {

constexpr unsigned kMsgPeriodLocked = 355;
using foundation::kMbIconWarning;

bool TouchesAccount(const CBuchung& booking, int32_t account) {
  return booking.m_financeAccount == account || booking.m_bookingAccount == account;
}

bool NotAfter(const foundation::CDate& date, const foundation::CDate& limit) {
  return !(date > limit);
}

// The period lock's date while the lock mode is on, else the empty date.
foundation::CDate PeriodLockDate() {
  const COptionCache& options = GetOptionCache();
  if (options.GetInt(kOptLockMode, 0) == 0) return {};
  return options.GetLockedUntilDate();
}

// The cash locked-until date while the daily cash lock runs, else empty.
foundation::CDate CashLockDate() {
  if (GetSettingYmdDate(kOptCashLockStart).IsEmpty()) return {};
  return GetSettingYmdDate(kOptCashLockedUntil);
}

}  // namespace

void ShowBookingLockMessage(const foundation::CDate& lockDate) {
  std::string text;
  foundation::FormatTranslatedString(text, kMsgPeriodLocked, lockDate.Format());
  foundation::UserInterface().ShowMessage(text, kMbIconWarning);
}

foundation::CDate GetSettingYmdDate(int32_t key) {
  const int32_t ymd = GetOptionCache().GetInt(key, 0);
  foundation::CDate date;
  if (ymd <= 0 || ymd % 100 == 0) return date;
  date.SetChecked(ymd % 100, ymd / 100 % 100, ymd / 10000);
  return date;
}

bool BookUsesLocks() {
  return GetOptionCache().GetInt(kOptLockMode, 0) != 0 ||
         !GetSettingYmdDate(kOptCashLockStart).IsEmpty();
}

foundation::CDate GetBookingLockDate(const CBuchung& booking) {
  const int32_t cashAccount = GetOptionCache().GetInt(kOptCashAccount, 0);
  const foundation::CDate cashLock = CashLockDate();
  if (!cashLock.IsEmpty() && TouchesAccount(booking, cashAccount) &&
      NotAfter(booking.m_date, cashLock)) {
    return cashLock;
  }
  const foundation::CDate periodLock = PeriodLockDate();
  if (!periodLock.IsEmpty() && NotAfter(booking.m_date, periodLock)) return periodLock;
  return {};
}

bool IsLocked(const CBuchung& booking) { return AnyLocked({booking}); }

bool IsDateLocked(const foundation::CDate& date, int32_t financeAccount, int32_t bookingAccount) {
  CBuchung booking;
  booking.m_date = date;
  booking.m_financeAccount = financeAccount;
  booking.m_bookingAccount = bookingAccount;
  return IsLocked(booking);
}

bool AnyLocked(const std::vector<CBuchung>& bookings) {
  // Without the lock as the book holds it nothing counts as unlocked (the
  // user was told why).
  if (!SettingsAsTheBookHoldsThem()) return true;
  for (const CBuchung& booking : bookings) {
    const foundation::CDate lockDate = GetBookingLockDate(booking);
    if (lockDate.IsEmpty()) continue;
    ShowBookingLockMessage(lockDate);
    return true;
  }
  return false;
}

namespace {

// Moves the lock date of setting `key` (read as `current` gives it) to
// `date` with `write` when the book holds an earlier one or none. The
// settings are held to change only when it moves (read anew under the
// hold): a date that moves nothing keeps no other program's write waiting.
template <class Current, class Write>
bool MoveLockDate(const foundation::CDate& date, Current&& current, Write&& write) {
  if (date.IsEmpty()) return true;
  const auto moves = [&] {
    const foundation::CDate now = current();
    return now.IsEmpty() || date > now;
  };
  SettingsHold settings(moves() ? SettingsHold::kToChange : SettingsHold::kToDecide);
  if (!settings.Held()) return false;
  if (!moves()) return true;
  if (!settings.HoldToChange()) return false;
  return !moves() || write();
}

}  // namespace

bool MovePeriodLockTo(const foundation::CDate& date) {
  return MoveLockDate(
      date, [] { return GetOptionCache().GetLockedUntilDate(); },
      [&date] { return GetOptionCache().SetUInt(kOptLockedUntil, date.GetPacked()); });
}

bool MoveCashLockTo(const foundation::CDate& date) {
  return MoveLockDate(
      date, [] { return GetSettingYmdDate(kOptCashLockedUntil); },
      [&date] { return GetOptionCache().SetInt(kOptCashLockedUntil, date.GetYmdValue()); });
}

bool CheckBookingsLocked(const foundation::CMyDWordArray& ids) {
  if (ids.empty()) return false;
  if (ids.size() == 1) {
    CBuchung booking;
    CVarBase& store = booking.GetStore();
    if (!store.LoadRecord(booking, static_cast<int32_t>(ids.front()))) {
      // A booking another program deleted holds nothing locked: the write
      // that follows finds it gone and says so. One that could not be read
      // (held past the wait, a file error) may be locked: refused, told.
      if (store.LastError() == CVarBase::Error::kNone) return false;
      ShowStoreWriteFailure(store);
      return true;
    }
    return IsLocked(booking);
  }

  if (!SettingsAsTheBookHoldsThem()) return true;
  const foundation::CDate periodLock = PeriodLockDate();
  const foundation::CDate cashLock = CashLockDate();
  if (periodLock.IsEmpty() && cashLock.IsEmpty()) return false;

  const int32_t cashAccount = GetOptionCache().GetInt(kOptCashAccount, 0);
  foundation::CDate earliest;
  foundation::CDate earliestCash;
  bool any = false;
  bool anyCash = false;
  CBuchung booking;
  while (booking.ReadNext()) {
    if (ids.Find(static_cast<uint32_t>(booking.GetRecordId())) < 0) continue;
    if (!any || booking.m_date < earliest) earliest = booking.m_date;
    any = true;
    if (TouchesAccount(booking, cashAccount)) {
      if (!anyCash || booking.m_date < earliestCash) earliestCash = booking.m_date;
      anyCash = true;
    }
  }
  // Bookings the walk did not reach may be locked: refuse (the user was told).
  if (!WalkWasWhole(booking)) return true;

  if (any && !periodLock.IsEmpty() && NotAfter(earliest, periodLock)) {
    ShowBookingLockMessage(periodLock);
    return true;
  }
  if (anyCash && !cashLock.IsEmpty() && NotAfter(earliestCash, cashLock)) {
    ShowBookingLockMessage(cashLock);
    return true;
  }
  return false;
}

}  // namespace data
