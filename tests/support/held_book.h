#pragma once
// Two ways another program's hold of the book meets one user action, for
// the tests of everything that walks the book:
// - a partial hold: the book is longer than the first window a walk reads
//   (1,024 blocks) and another process holds only records past it, so a
//   walk has read part of the book when it is cut (PadPastFirstWalkWindow,
//   RecordHold);
// - a hold that ends at the message: the other process lets go when the
//   user is told "Buch nicht gelesen", so the action's next walk finds the
//   book free (ReleaseAtHeldMessage).

#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

#include "data/option_item.h"
#include "data/record_store.h"
#include "data/store_write_check.h"
#include "data/var_data.h"
#include "tests/support/fake_user_interface.h"
#include "tests/support/foreign_lock.h"

namespace taldor::test {

// A one-block record of a type that no part of the program reads.
class FillerRecord : public data::CVarData {
 public:
  static constexpr int32_t kType = 250;
  FillerRecord() : CVarData(kType) {}
};

// Fills the book of `store` with `count` filler records, so that every
// record inserted afterwards lies past the first window a walk reads.
inline bool PadPastFirstWalkWindow(data::CVarBase& store = data::GetBookStore(), int count = 1100) {
  data::StoreOperation operation(store);
  for (int i = 0; i < count; ++i) {
    FillerRecord filler;
    if (!store.InsertRecord(filler)) return false;
  }
  return operation.Finish();
}

// Another process holding the blocks of one stored record, and nothing else
// of the book.
class RecordHold : public ForeignLock {
 public:
  explicit RecordHold(const data::CVarData& record)
      : ForeignLock(record.GetStore().GetFileName(),
                    static_cast<off_t>(record.GetFirstBlock()) * data::kBlockSize,
                    static_cast<off_t>(record.GetBlockCount()) * data::kBlockSize) {}
};

// The stored record of the book's option `key` (none stored: a record of
// no blocks), for a RecordHold of that one setting.
inline data::COptionItem StoredOption(int32_t key) {
  data::COptionItem found;
  data::COptionItem item;
  while (item.ReadNext()) {
    if (item.GetKey() == key) found = item;
  }
  return found;
}

// Lets `lock` go as soon as `ui` shows that a walk was cut because the book
// is held (message 29976); the user's answer comes after it.
inline void ReleaseAtHeldMessage(FakeUserInterface& ui, ForeignLock& lock) {
  ui.onMessage = [&lock](const std::string& text) {
    if (FakeUserInterface::StartsLike(text, data::kBookHeldWalkMessage)) lock.Release();
  };
}

// A hold that one user action waits out and one past its wait, with what
// the user is then told (a part of the one message shown).
struct HoldCase {
  const char* what;
  int holdMs;  // 0: held until the action has ended
  bool done;   // the action did its work
  const char* message;
};
inline constexpr HoldCase kHoldWithinAndPastTheWait[] = {
    {"a hold within the wait", 1600, true, "erfolgreich"},
    {"a hold past the wait", 0, false, "<h1>Buch nicht gelesen</h1>"},
};

// Runs `action` as a user action of its own while another process holds
// every record of the book at `path`, for `holdMs` milliseconds (0: until
// the action has ended).
inline void RunWhileHeld(const std::string& path, int holdMs, const std::function<void()>& action) {
  ForeignLock lock(path, static_cast<off_t>(data::kBlockSize));
  ASSERT_TRUE(lock.Locked());
  data::EndUserAction();
  std::thread release;
  if (holdMs > 0) {
    release = std::thread([&lock, holdMs] {
      std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
      lock.Release();
    });
  }
  action();
  if (release.joinable()) release.join();
}

}  // namespace taldor::test
