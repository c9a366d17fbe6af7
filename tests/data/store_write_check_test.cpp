// Telling refused writes: the message of a write that another program's
// hold refused notes the hold as told before it is shown, so whatever runs
// in the message's own loop meets the same action.
#include "data/store_write_check.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <utility>

#include "tests/data/store_test_support.h"
#include "tests/support/foreign_lock.h"

namespace data::test {
namespace {

// One way a write's refusal is told.
struct RefusalCase {
  const char* what;
  // Makes the refused write and tells it.
  std::function<void(CVarBase& store, TextRecord& record)> writeAndTell;
};

// A refused write's message and the collected write failures' message run
// a read of the book in their own loop (a timer of the message box): the
// read is refused at once, and no second message comes.
TEST(StoreWriteCheck, AReadInTheLoopOfARefusedWritesMessageIsRefusedAndTellsNothingMore) {
  const RefusalCase cases[] = {
      {"one refused write",
       [](CVarBase& store, TextRecord& record) {
         EXPECT_FALSE(CheckStoreWrite(store.InsertRecord(record), store));
       }},
      {"the collected failures of a loop",
       [](CVarBase& store, TextRecord& record) {
         StoreWriteFailures failures(store);
         EXPECT_FALSE(failures.Check(store.InsertRecord(record)));
         EXPECT_FALSE(failures.Check(store.InsertRecord(record)));
         failures.Show();
         EXPECT_EQ(failures.Count(), 2);
       }},
  };
  int round = 0;
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = BookPath("refused" + std::to_string(++round) + ".tdr");
    CVarBase store;
    store.SetFileName(path);
    ASSERT_TRUE(store.CreateBook());
    TextRecord stored(&store);
    stored.SetImageLength(20);
    ASSERT_TRUE(store.InsertRecord(stored));
    FakeUserInterface ui;
    EndUserAction();
    {
      // Another program holds the whole book past the action's five seconds.
      taldor::test::ForeignLock lock(path);
      ASSERT_TRUE(lock.Locked());
      bool nestedRan = false;
      bool nestedWhole = true;
      std::chrono::steady_clock::duration nestedTook{};
      ui.onMessage = [&](const std::string&) {
        if (std::exchange(nestedRan, true)) return;
        const auto start = std::chrono::steady_clock::now();
        TextRecord read(&store);
        while (read.ReadNext()) {
        }
        nestedWhole = WalkWasWhole(read);
        nestedTook = std::chrono::steady_clock::now() - start;
      };
      TextRecord record(&store);
      record.SetImageLength(20);
      c.writeAndTell(store, record);
      ui.onMessage = nullptr;
      EXPECT_EQ(store.LastError(), CVarBase::Error::kLockBusy);
      EXPECT_TRUE(nestedRan);
      EXPECT_FALSE(nestedWhole);
      EXPECT_LT(nestedTook, std::chrono::milliseconds(500)) << "refused at once";
      EXPECT_EQ(ui.MessageTexts().size(), 1u);
      EXPECT_TRUE(ui.Showed(kStoreWriteLockedMessage));
    }
    EndUserAction();
  }
}

}  // namespace
}  // namespace data::test
