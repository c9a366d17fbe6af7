#pragma once
// Another program with the same book changes one of its settings through a
// store of its own, as a second copy of the program would: it rewrites the
// setting's record, or adds one when the book has none for it. Or it saves
// a booking at once, holding the settings as its save would, without
// waiting: while a message of this program is open, or at each sync of a
// long change of this program.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "data/account_cache.h"
#include "data/booking.h"
#include "data/option_cache.h"
#include "data/option_item.h"
#include "data/record_store.h"
#include "data/settings_hold.h"
#include "foundation/date.h"
#include "foundation/user_interface.h"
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

// The records another program's write holds for the settings it decides
// from: that of kSettingsHoldId and those of the decision settings this
// program's copy knows.
inline std::vector<int32_t> SettingsTheyHold() {
  std::vector<int32_t> ids = {data::kSettingsHoldId};
  for (const int32_t key : data::kDecisionSettings) {
    const int32_t id = data::GetOptionCache().RecordIdOf(key);
    if (id > 0) ids.push_back(id);
  }
  return ids;
}

// Another program with book `path` saves `booking` as a new booking without
// waiting: it holds the settings' records (those this program's copy
// knows) alone, as a save that moves a lock date does, or shared with
// `alone` false, as a save that only decides from them does, and the
// records of the booking's accounts, each tried once, and inserts the
// booking through a store of its own. False when one of them is held here
// so that the save would wait for this program, or the insert failed.
inline bool TheySaveABookingAtOnce(const std::string& path, data::CBuchung booking,
                                   bool alone = true) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return false;
  std::vector<int32_t> ids = SettingsTheyHold();
  const size_t settings = ids.size();
  for (const int32_t number : {booking.m_financeAccount, booking.m_bookingAccount}) {
    const int32_t id = data::GetAccountCache().GetByNumber(number).recordId;
    if (id > 0) ids.push_back(id);
  }
  bool free = true;
  for (size_t i = 0; i < ids.size(); ++i) {
    const int32_t id = ids[i];
    const uint64_t offset = data::CVarBase::kRecordLockOffset + static_cast<uint64_t>(id);
    if (platform::TryLockFileRange(fd, offset, 1, !alone && i < settings) != 0) {
      ADD_FAILURE() << "record " << id << " is held by this program: the save would wait";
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

// Another program with book `path` tries once to hold the settings that
// writes decide from (SettingsTheyHold) shared, as a write of its own that
// only decides from them does, and lets go at once. True when it held every
// one of them: its write would go ahead then. A change of the settings
// holds them alone, so that it fails.
inline bool TheyHoldTheSettingsShared(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return false;
  bool held = true;
  for (const int32_t id : SettingsTheyHold()) {
    const uint64_t offset = data::CVarBase::kRecordLockOffset + static_cast<uint64_t>(id);
    held = platform::TryLockFileRange(fd, offset, 1, true) == 0 && held;
  }
  // Closing the description lets go of its holds.
  ::close(fd);
  return held;
}

// Another program that, at each write and sync of this program's book store
// while this program holds records of the book, tries once to hold the
// settings shared (TheyHoldTheSettingsShared): during a change of the
// settings (or a write that moves a lock date) every try must fail, or the
// other program's write decides from what is being changed.
struct TriesSharedHoldsAtHeldWrites : data::CVarBase::FileTrace {
  explicit TriesSharedHoldsAtHeldWrites(std::string bookPath) : path(std::move(bookPath)) {
    data::GetBookStore().SetFileTrace(this);
  }
  ~TriesSharedHoldsAtHeldWrites() override { data::GetBookStore().SetFileTrace(nullptr); }
  TriesSharedHoldsAtHeldWrites(const TriesSharedHoldsAtHeldWrites&) = delete;
  TriesSharedHoldsAtHeldWrites& operator=(const TriesSharedHoldsAtHeldWrites&) = delete;
  void Write(uint64_t, const uint8_t*, size_t) override { Try(); }
  void Synced() override { Try(); }
  void Try() {
    if (!foundation::TellingLater()) return;
    ++tries;
    if (TheyHoldTheSettingsShared(path)) ++held;
  }
  std::string path;
  int tries = 0;
  int held = 0;
};

// Another program that, at each sync of this program's book store while
// this program holds records of the book, saves a booking of its own of
// accounts the change is not about, holding the settings shared as a save
// that only decides from them does, each hold tried once
// (TheySaveABookingAtOnce): its saves wait for nothing of this program's
// unless those holds span the sync. A sync taking seconds on a slow disk
// would keep it waiting otherwise.
struct SavesAtHeldSyncs : data::CVarBase::FileTrace {
  SavesAtHeldSyncs(std::string bookPath, data::CBuchung booking)
      : path(std::move(bookPath)), theirs(std::move(booking)) {
    data::GetBookStore().SetFileTrace(this);
  }
  ~SavesAtHeldSyncs() override { data::GetBookStore().SetFileTrace(nullptr); }
  SavesAtHeldSyncs(const SavesAtHeldSyncs&) = delete;
  SavesAtHeldSyncs& operator=(const SavesAtHeldSyncs&) = delete;
  void Write(uint64_t, const uint8_t*, size_t) override {}
  void Synced() override {
    if (!foundation::TellingLater() || saves >= 3) return;
    ++saves;
    if (TheySaveABookingAtOnce(path, theirs, false)) ++stored;
  }
  std::string path;
  data::CBuchung theirs;
  int saves = 0;
  int stored = 0;
};

}  // namespace taldor::test
