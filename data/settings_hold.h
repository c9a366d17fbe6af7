#pragma once
// The book settings that writes decide from, read as the book holds them at
// the moment of the write. The program keeps a copy of the settings
// (GetOptionCache) from when it opened the book; another program may have
// changed them since (made another account the cash account, switched the
// closing lock on). A decision that a write rests on (whether a booking is
// locked, which account is the cash account) reads the settings anew, and
// the write holds their records (CVarBase::HoldRecord) from that read until
// it is done: another program's change of them waits meanwhile, so what was
// decided still holds when the write is made.

#include <cstdint>
#include <optional>
#include <vector>

#include "data/option_item.h"
#include "data/record_store.h"

namespace data {

// The record lock every SettingsHold takes first: that of record id 0,
// which no record has (ids start at 1). Two programs' holds exclude each
// other through it also in a book that has none of the settings' records
// (an older book without the cash-account setting), so a record one adds
// for a lock setting is added while no other write that decides from the
// lock runs.
inline constexpr int32_t kSettingsHoldId = 0;

// The settings that writes of bookings and accounts decide from: the cash
// account, the closing mode and date, and the daily cash lock.
inline constexpr int32_t kDecisionSettings[] = {kOptCashAccount, kOptLockMode, kOptLockedUntil,
                                                kOptCashLockStart, kOptCashLockedUntil};

// True when the program's copy of the settings holds them as the book does
// now: while a SettingsHold lives (it read them under its hold), else once
// they are read anew (COptionCache::Reload). False when they could not all
// be read (the user was told why): nothing may be decided from them.
[[nodiscard]] bool SettingsAsTheBookHoldsThem();

// Holds the records of the decision settings (and of `more`) that the book
// has, in one order for every program, and reads the settings anew; a
// setting record another program adds meanwhile is held as well. A write
// that only decides from the settings holds them shared (kToDecide): other
// programs' writes that decide from them go on at the same time (a long
// renumbering keeps no unrelated booking of another program waiting), and
// only a change of the settings waits for them. A change of the settings
// (kToChange, also a write that moves a lock date) holds them alone: every
// other program's hold waits meanwhile, so what was decided under a hold
// still holds when its write is made. Holds nest: one made while another
// lives holds only what that one does not, and a hold to change made
// inside one to decide holds that one's records alone from then on (a
// write that will change them holds them to change from the start). Hold
// the settings before any account or other record, so that two programs
// never wait for each other's holds. Every hold takes kSettingsHoldId
// first, so a record one adds for a lock setting is added while no other
// write that decides from the lock runs. What the holder tells the user
// meanwhile is shown once the hold ends (foundation::TellLater).
class SettingsHold {
 public:
  enum Use { kToChange, kToDecide };

  // A hold another program keeps past the action's wait, or settings that
  // cannot be read, make Held() false; the user is told why as of a write
  // refused (store_write_check.h) unless `tell` is false (HeldElsewhere()
  // then names the setting held; the store's LastError() tells the rest).
  explicit SettingsHold(Use use = kToChange, const std::vector<int32_t>& more = {},
                        bool tell = true);
  ~SettingsHold();
  SettingsHold(const SettingsHold&) = delete;
  SettingsHold& operator=(const SettingsHold&) = delete;

  bool Held() const { return held_; }
  // Holds the settings alone from now on (a write that decided from them
  // found that it changes them, a lock date it moves, say), read anew;
  // false as Held() is then. Made before anything is written.
  bool HoldToChange();
  // The key of the setting whose record another program held past the
  // wait; 0 when none (another failure, or held).
  int32_t HeldElsewhere() const { return heldElsewhere_; }

 private:
  bool HoldKeys(const std::vector<int32_t>& keys, bool& added);
  // Holds the records of `keys_` as `use_` says and reads the settings.
  void Take();
  // Lets go of what this hold took.
  void LetGo();

  Use use_;
  bool tell_;
  std::vector<int32_t> keys_;
  std::optional<RecordHolds> holds_;
  std::vector<int32_t> ids_;  // the records this hold took
  bool held_ = false;
  int32_t heldElsewhere_ = 0;
};

}  // namespace data
