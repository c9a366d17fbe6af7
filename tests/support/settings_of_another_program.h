#pragma once
// Another program with the same book changes one of its settings through a
// store of its own, as a second copy of the program would: it rewrites the
// setting's record, or adds one when the book has none for it. Or it saves
// a booking at once, holding the settings alone without waiting, as the
// save of a booking that moves a lock date holds them.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/account_cache.h"
#include "data/booking.h"
#include "data/option_cache.h"
#include "data/option_item.h"
#include "data/record_store.h"
#include "data/settings_hold.h"
#include "foundation/date.h"
#include "platform/file_lock.h"

namespace taldor::test {

// Another program with book `path` stores `value` under setting `key`.
inline void TheyStoreSetting(const std::string& path, int32_t key, const std::string& value) {
  int32_t id = 0;
  data::COptionItem item;
  while (item.ReadNext()) {
    if (item.GetKey() == key) id = item.GetRecordId();
  }
  data::CVarBase other;
  other.SetFileName(path);
  if (id == 0) {
    data::COptionItem added(key, value);
    ASSERT_TRUE(other.InsertRecord(added));
    return;
  }
  ASSERT_TRUE(other.LoadRecord(item, id));
  item.SetValue(value);
  ASSERT_TRUE(other.UpdateRecord(item));
}

// Another program with book `path` switches month closing on and locks the
// bookings through `date`.
inline void TheyLockUntil(const std::string& path, const foundation::CDate& date) {
  TheyStoreSetting(path, data::kOptLockMode, "1");
  TheyStoreSetting(path, data::kOptLockedUntil, std::to_string(date.GetPacked()));
}

// Another program with book `path` saves `booking` as a new booking without
// waiting: it holds the settings' records (those this program's copy
// knows) alone, and the records of the booking's accounts, each tried once,
// and inserts the booking through a store of its own. False when one of
// them is held here (a save would wait for this program), or the insert
// failed.
inline bool TheySaveABookingAtOnce(const std::string& path, data::CBuchung booking) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return false;
  std::vector<int32_t> ids = {data::kSettingsHoldId};
  for (const int32_t key : data::kDecisionSettings) {
    const int32_t id = data::GetOptionCache().RecordIdOf(key);
    if (id > 0) ids.push_back(id);
  }
  for (const int32_t number : {booking.m_financeAccount, booking.m_bookingAccount}) {
    const int32_t id = data::GetAccountCache().GetByNumber(number).recordId;
    if (id > 0) ids.push_back(id);
  }
  bool free = true;
  for (const int32_t id : ids) {
    const uint64_t offset = data::CVarBase::kRecordLockOffset + static_cast<uint64_t>(id);
    if (platform::TryLockFileRange(fd, offset, 1) != 0) {
      ADD_FAILURE() << "record " << id << " is held while the user reads";
      free = false;
    }
  }
  bool stored = false;
  if (free) {
    data::CVarBase other;
    other.SetFileName(path);
    stored = other.InsertRecord(booking);
  }
  // Closing the description lets go of its holds.
  ::close(fd);
  return stored;
}

// A new booking of 2 January 2031 between `finance` and `contra`, as
// another program saves it: nothing a write of this program is about.
inline data::CBuchung TheirBookingOf2031(int32_t finance, int32_t contra) {
  data::CBuchung booking;
  booking.m_financeAccount = finance;
  booking.m_bookingAccount = contra;
  booking.m_amount = -700;
  booking.m_date = foundation::CDate(2, 1, 2031);
  return booking;
}

// What runs while a message of this program is open (a fake user
// interface's onMessage): another program with book `path` saves `booking`
// at once (TheySaveABookingAtOnce), counted in `saves`.
inline std::function<void(const std::string&)> TheySaveWhileTold(const std::string& path,
                                                                 const data::CBuchung& booking,
                                                                 int& saves) {
  return [path, booking, &saves](const std::string&) {
    EXPECT_TRUE(TheySaveABookingAtOnce(path, booking)) << "stored at once";
    ++saves;
  };
}

}  // namespace taldor::test
