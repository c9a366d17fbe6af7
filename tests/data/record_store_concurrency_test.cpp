// Two processes on one book, and the byte-range locks between them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "data/store_write_check.h"
#include "platform/file_lock.h"
#include "tests/data/store_test_support.h"
#include "tests/support/foreign_lock.h"

namespace data::test {
namespace {

// Another process grows record `id` of the book at `path` to 600 bytes
// (value 10) and dies after writing the new copy, before its second write
// clears the old place. True when it died there.
bool GrowAndDieBeforeClearing(const std::string& path, int32_t id) {
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    struct DieAtSecondWrite : CVarBase::FileTrace {
      int writes = 0;
      void Write(uint64_t, const uint8_t*, size_t) override {
        if (++writes == 2) ::_exit(0);
      }
      void Synced() override {}
    } die;
    CVarBase a;
    a.SetFileName(path);
    TextRecord grown(&a);
    if (!a.LoadRecord(grown, id)) ::_exit(1);
    a.SetFileTrace(&die);
    grown.SetImageLength(600);
    grown.value = 10;
    (void)a.UpdateRecord(grown);
    ::_exit(1);
  }
  int status = 0;
  return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Inserts `count` records with values base + 1 .. base + count; returns
// the number of failed inserts.
int InsertMany(const std::string& path, int base, int count) {
  CVarBase store;
  store.SetFileName(path);
  int failed = 0;
  for (int i = 1; i <= count; ++i) {
    TextRecord r(&store);
    r.SetImageLength(20 + (i % 5) * 100);  // one to three blocks
    r.value = base + i;
    if (!store.InsertRecord(r)) ++failed;
    // Some deletes leave holes that the other process may fill.
    if (i % 10 == 0 && i % 20 != 0) {
      TextRecord extra(&store);
      extra.SetImageLength(300);
      extra.value = -1;
      if (!store.InsertRecord(extra)) ++failed;
      extra.SetInUse(false);
      if (!store.UpdateRecord(extra)) ++failed;
    }
  }
  return failed;
}

TEST(RecordStoreConcurrencyTest, TwoProcessesInsertingKeepEveryRecord) {
  const std::string path = BookPath("shared.tdr");
  std::remove(path.c_str());
  CVarBase store;
  store.SetFileName(path);
  ASSERT_TRUE(store.CreateBook());

  // Both children wait on the pipe, so that their inserts run at once.
  int start[2];
  ASSERT_EQ(pipe(start), 0);
  pid_t children[2];
  for (int c = 0; c < 2; ++c) {
    children[c] = fork();
    ASSERT_GE(children[c], 0);
    if (children[c] == 0) {
      ::close(start[1]);
      char go;
      if (::read(start[0], &go, 1) != 0) _exit(2);
      _exit(InsertMany(path, (c + 1) * 100000, 1000) == 0 ? 0 : 1);
    }
  }
  ::close(start[0]);
  ::close(start[1]);  // end of file on the pipe starts both
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "an insert failed";
  }

  std::set<int32_t> ids;
  std::set<int32_t> values;
  TextRecord r(&store);
  while (r.ReadNext()) {
    EXPECT_TRUE(ids.insert(r.GetRecordId()).second) << "id twice: " << r.GetRecordId();
    values.insert(r.value);
  }
  EXPECT_EQ(ids.size(), 2000u);
  ASSERT_EQ(values.size(), 2000u);
  EXPECT_EQ(*values.begin(), 100001);
  EXPECT_EQ(*values.rbegin(), 201000);
  for (int32_t id : ids) {
    TextRecord loaded(&store);
    ASSERT_TRUE(store.LoadRecord(loaded, id)) << "id " << id;
    EXPECT_GT(loaded.value, 0) << "id " << id;
  }
}

// The text a record of the growing test holds at `length` bytes: every
// character tells the length, so a record joined from two versions shows.
std::string GrowingText(size_t length) {
  return std::string(length, static_cast<char>('a' + length % 26));
}

// Walks and rewrites the records with values 0 .. count - 1 until
// `seconds` have passed: each walk must return every record once and whole;
// every few records one grows or shrinks (reloaded and tried again after a
// conflict). With `hold` the store holds the book, so that its records move
// back into free blocks whenever the other process has the book closed.
// Returns a description of the first fault, or "".
std::string GrowAndWalk(const std::string& path, int count, int seconds, unsigned seed,
                        bool hold = false) {
  CVarBase store;
  store.SetFileName(path);
  if (hold && !store.HoldBook()) return "book not held";
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < until) {
    std::vector<int> seen(static_cast<size_t>(count), 0);
    std::vector<int32_t> ids(static_cast<size_t>(count), 0);
    TextRecord r(&store);
    while (r.ReadNext()) {
      if (r.value < 0 || r.value >= count) return "foreign record " + std::to_string(r.value);
      if (r.text != GrowingText(r.text.size())) return "half record " + std::to_string(r.value);
      if (++seen[static_cast<size_t>(r.value)] > 1) return "twice " + std::to_string(r.value);
      ids[static_cast<size_t>(r.value)] = r.GetRecordId();
    }
    if (r.LastWalkEnd() != TextRecord::WalkEnd::kComplete)
      return "walk not complete: " + std::to_string(static_cast<int>(r.LastWalkEnd()));
    for (int v = 0; v < count; ++v)
      if (seen[static_cast<size_t>(v)] != 1) return "lost " + std::to_string(v);
    for (int i = 0; i < 8; ++i) {
      seed = seed * 1103515245u + 12345u;
      const int v = static_cast<int>(seed >> 8) % count;
      const size_t length = 20 + (seed >> 4) % 700;  // one to three blocks
      for (int attempt = 0;; ++attempt) {
        TextRecord edit(&store);
        if (!store.LoadRecord(edit, ids[static_cast<size_t>(v)]))
          return "load failed " + std::to_string(v);
        edit.text = GrowingText(length);
        if (store.UpdateRecord(edit)) break;
        if (store.LastError() != CVarBase::Error::kConflict || attempt > 50)
          return "update failed " + std::to_string(v);
      }
    }
  }
  return "";
}

void GrowAndWalkInTwoProcesses(bool firstHolds) {
  const std::string path = BookPath("growing.tdr");
  std::remove(path.c_str());
  CVarBase store;
  store.SetFileName(path);
  ASSERT_TRUE(store.CreateBook());
  constexpr int kRecords = 300;
  {
    StoreOperation fill(store);
    for (int v = 0; v < kRecords; ++v) {
      TextRecord r(&store);
      r.text = GrowingText(20 + v % 400);
      r.value = v;
      ASSERT_TRUE(store.InsertRecord(r));
    }
  }
  int report[2];
  ASSERT_EQ(pipe(report), 0);
  pid_t children[2];
  for (int c = 0; c < 2; ++c) {
    children[c] = fork();
    ASSERT_GE(children[c], 0);
    if (children[c] == 0) {
      ::close(report[0]);
      const std::string fault = GrowAndWalk(path, kRecords, 3, 17u + c, firstHolds && c == 0);
      if (!fault.empty()) {
        const std::string line = "child " + std::to_string(c) + ": " + fault + "\n";
        (void)!::write(report[1], line.data(), line.size());
      }
      _exit(fault.empty() ? 0 : 1);
    }
  }
  ::close(report[1]);
  std::string faults;
  char buffer[256];
  ssize_t n;
  while ((n = ::read(report[0], buffer, sizeof buffer)) > 0) faults.append(buffer, n);
  ::close(report[0]);
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  EXPECT_EQ(faults, "");

  // Every record once and whole, and the file clean.
  EXPECT_EQ(GrowAndWalk(path, kRecords, 0, 1u), "");
  ASSERT_TRUE(store.BuildBlockTable());
  EXPECT_EQ(store.DamagedBlockCount(), 0);
  const auto before = ReadFileBytes(path);
  TextRecord r(&store);
  int count = 0;
  while (r.ReadNext()) ++count;
  EXPECT_EQ(count, kRecords);
  EXPECT_EQ(r.LastWalkEnd(), TextRecord::WalkEnd::kComplete);
}

TEST(RecordStoreConcurrencyTest, TwoProcessesGrowingAndWalkingKeepEveryRecordWhole) {
  // The second time the first process holds the book, and the other one
  // opens it only for each walk and edit.
  for (const bool firstHolds : {false, true}) {
    SCOPED_TRACE(firstHolds ? "first process holds the book" : "neither holds the book");
    GrowAndWalkInTwoProcesses(firstHolds);
  }
}

TEST(RecordStoreConcurrencyTest, SecondStoreOnSameBookKeepsFirstStoresLocks) {
  const std::string path = BookPath("locks.tdr");
  std::remove(path.c_str());
  CVarBase first;
  first.SetFileName(path);
  ASSERT_TRUE(first.CreateBook());
  ASSERT_TRUE(first.Open());
  // A lock taken through the first store's open file...
  const int held = ::open(path.c_str(), O_RDWR);
  ASSERT_EQ(platform::TryLockFileRange(held, 256, 256), 0);
  {
    // ...survives a second store opening and closing the same book.
    CVarBase second;
    second.SetFileName(path);
    ASSERT_TRUE(second.Open());
    second.Close();
  }
  const int probe = ::open(path.c_str(), O_RDWR);
  EXPECT_EQ(platform::TryLockFileRange(probe, 256, 256), EAGAIN);
  EXPECT_EQ(platform::TryLockFileRange(probe, 512, 256), 0);
  ::close(held);
  EXPECT_EQ(platform::TryLockFileRange(probe, 256, 256), 0);
  ::close(probe);
  first.Close();
}

TEST(RecordStoreConcurrencyTest, AnInsertHeldPastTheActionsWaitIsRefusedOnce) {
  // Regression: an insert under a hold was refused after one second, while
  // every other read and write of the action waited the hold out. Held
  // past the action's five seconds, the first insert is refused once they
  // are spent, with one message; a second insert of the same action is
  // refused at once, untold.
  using std::chrono::milliseconds;
  using Clock = std::chrono::steady_clock;
  const std::string path = BookPath("busy.tdr");
  std::remove(path.c_str());
  CVarBase store;
  store.SetFileName(path);
  ASSERT_TRUE(store.CreateBook());
  FakeUserInterface ui;
  TextRecord r(&store);
  r.SetImageLength(20);
  {
    taldor::test::ForeignLock lock(path, 0, 256);
    ASSERT_TRUE(lock.Locked());
    auto start = Clock::now();
    EXPECT_FALSE(CheckStoreWrite(store.InsertRecord(r), store));
    EXPECT_EQ(store.LastError(), CVarBase::Error::kLockBusy);
    EXPECT_GE(Clock::now() - start, milliseconds(4900));
    start = Clock::now();
    EXPECT_FALSE(CheckStoreWrite(store.InsertRecord(r), store));
    EXPECT_LT(Clock::now() - start, milliseconds(1000));
    EXPECT_EQ(ui.MessageTexts().size(), 1u);
    EXPECT_TRUE(ui.Showed(kStoreWriteLockedMessage));
    EXPECT_TRUE(ui.fileErrors.empty());
  }
  // The other program let go: the user's next action stores the record.
  EndUserAction();
  EXPECT_TRUE(store.InsertRecord(r));
}

TEST(RecordStoreConcurrencyTest, EditOfACopyLeftByAKilledGrowIsAConflict) {
  // Regression: program A was killed in a grow after writing the record's
  // new copy and before clearing its old place. Program B, whose tables
  // were older, had loaded the old copy (an edit dialog open meanwhile),
  // rewrote it in place and was told done; the next open kept A's copy as
  // the newer one and zeroed B's edit.
  const std::string path = BookPath("killed-grow.tdr");
  std::remove(path.c_str());
  CVarBase b;
  b.SetFileName(path);
  ASSERT_TRUE(b.CreateBook());
  TextRecord record(&b);
  record.SetImageLength(20);
  record.value = 1;
  ASSERT_TRUE(b.InsertRecord(record));  // block 1
  TextRecord other(&b);
  other.SetImageLength(20);
  ASSERT_TRUE(b.InsertRecord(other));  // block 2
  const int32_t id = record.GetRecordId();
  TextRecord edit(&b);
  ASSERT_TRUE(b.LoadRecord(edit, id));  // B's tables know block 1

  // A: the grow's second write clears the old place; A dies before it.
  ASSERT_TRUE(GrowAndDieBeforeClearing(path, id)) << "A did not die in its grow";

  ASSERT_EQ(edit.GetFirstBlock(), 1);
  edit.value = 2;
  EXPECT_FALSE(b.UpdateRecord(edit));
  EXPECT_EQ(b.LastError(), CVarBase::Error::kConflict);
  // B reloads: A's copy; B's edit of it is kept at the next open.
  TextRecord reloaded(&b);
  ASSERT_TRUE(b.LoadRecord(reloaded, id));
  EXPECT_EQ(reloaded.value, 10);
  reloaded.value = 2;
  ASSERT_TRUE(b.UpdateRecord(reloaded));
  CVarBase next;
  next.SetFileName(path);
  TextRecord opened(&next);
  ASSERT_TRUE(next.LoadRecord(opened, id));
  EXPECT_EQ(opened.value, 2);
  int copies = 0;
  TextRecord walk(&next);
  while (walk.ReadNext()) copies += walk.GetRecordId() == id;
  EXPECT_EQ(copies, 1);
}

}  // namespace
}  // namespace data::test

namespace data::test {
namespace {

// A sync as slow as on a busy spinning disk or a network share.
struct SlowSync : CVarBase::FileTrace {
  void Write(uint64_t, const uint8_t*, size_t) override {}
  void Synced() override { std::this_thread::sleep_for(std::chrono::milliseconds(1500)); }
};

// The values one walk of `store` returned, and whether the walk was whole.
std::pair<std::set<int>, bool> WalkValues(CVarBase& store) {
  std::set<int> values;
  TextRecord r(&store);
  while (r.ReadNext()) values.insert(r.value);
  return {values, WalkWasWhole(r)};
}

}  // namespace

TEST(RecordStoreConcurrencyTest, AnotherProgramsSlowSyncOfAGrowLeavesWalksWhole) {
  // Regression: a grow kept the header and the record's old place locked
  // while it synced; another program's walk gave up after a second and its
  // list came out short without a word.
  const std::string path = BookPath("slow-sync.tdr");
  constexpr int kRecords = 200;
  FillBook(path, kRecords);
  int started[2];
  ASSERT_EQ(pipe(started), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(started[0]);
    CVarBase store;
    store.SetFileName(path);
    SlowSync slow;
    store.SetFileTrace(&slow);
    (void)!::write(started[1], "x", 1);
    // Two grows of records spread over the book, each with a slow sync.
    bool ok = true;
    for (const int32_t id : {3, 150}) {
      TextRecord r(&store);
      ok = store.LoadRecord(r, id) && ok;
      r.SetImageLength(600);
      ok = store.UpdateRecord(r) && ok;
    }
    _exit(ok ? 0 : 1);
  }
  ::close(started[1]);
  char byte;
  ASSERT_EQ(::read(started[0], &byte, 1), 1);
  ::close(started[0]);
  FakeUserInterface ui;
  CVarBase store;
  store.SetFileName(path);
  // No read waits for the other program's sync, not even within the
  // operation's wait.
  GivenUpLocks givenUp;
  store.SetFileTrace(&givenUp);
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(3500);
  int walks = 0;
  while (std::chrono::steady_clock::now() < until) {
    const auto [values, whole] = WalkValues(store);
    ASSERT_TRUE(whole) << "walk " << walks;
    ASSERT_EQ(values.size(), static_cast<size_t>(kRecords)) << "walk " << walks;
    ++walks;
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_TRUE(ui.MessageTexts().empty());
  EXPECT_EQ(givenUp.waits, std::vector<int>{});
  store.SetFileTrace(nullptr);
}

TEST(RecordStoreConcurrencyTest, AWalkWaitsOutAShortHoldAndTellsALongOneOnce) {
  const std::string path = BookPath("held-walk.tdr");
  constexpr int kRecords = 50;
  FillBook(path, kRecords);
  FakeUserInterface ui;
  CVarBase store;
  store.SetFileName(path);
  {
    // Held for 1.6 s: longer than one lock's wait, within the operation's.
    taldor::test::ForeignLock lock(path, 256);
    ASSERT_TRUE(lock.Locked());
    std::thread release([&lock] {
      std::this_thread::sleep_for(std::chrono::milliseconds(1600));
      lock.Release();
    });
    const auto [values, whole] = WalkValues(store);
    release.join();
    EXPECT_TRUE(whole);
    EXPECT_EQ(values.size(), static_cast<size_t>(kRecords));
    EXPECT_TRUE(ui.MessageTexts().empty());
  }
  EndUserAction();
  {
    // Held past the action's five seconds: the walk is cut, the user is
    // told once, and a second walk of the same action is refused at once
    // without a second message.
    taldor::test::ForeignLock lock(path, 256);
    ASSERT_TRUE(lock.Locked());
    // A walk that runs while the message is open (a timer in the message's
    // own event loop) is refused at once and tells nothing more.
    bool nestedWhole = true;
    std::chrono::steady_clock::duration nestedTook{};
    bool nestedRan = false;
    ui.onMessage = [&](const std::string&) {
      if (std::exchange(nestedRan, true)) return;
      const auto nestedStart = std::chrono::steady_clock::now();
      nestedWhole = WalkValues(store).second;
      nestedTook = std::chrono::steady_clock::now() - nestedStart;
    };
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(WalkValues(store).second);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(4900));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(6000));
    EXPECT_FALSE(nestedWhole);
    EXPECT_LT(nestedTook, std::chrono::milliseconds(500));
    EXPECT_FALSE(WalkValues(store).second);
    ui.onMessage = nullptr;
    EXPECT_EQ(ui.MessageTexts().size(), 1u);
    EXPECT_TRUE(ui.Showed(kBookHeldWalkMessage));
  }
  // Once the other program let go, the book reads whole again.
  EndUserAction();
  const auto [values, whole] = WalkValues(store);
  EXPECT_TRUE(whole);
  EXPECT_EQ(values.size(), static_cast<size_t>(kRecords));
}

}  // namespace data::test

namespace data::test {

TEST(RecordStoreConcurrencyTest, ALeftoverThatStaysLockedIsNeverShownForTheRecord) {
  // Regression: a table build that could not clear a killed grow's
  // leftover (another program read its block) gave up silently; a shrink
  // back to the leftover's block count made two equal copies, and the next
  // open showed the older one as damage.
  const std::string path = BookPath("locked-leftover.tdr");
  std::remove(path.c_str());
  int32_t id = 0;
  {
    CVarBase store;
    store.SetFileName(path);
    ASSERT_TRUE(store.CreateBook());
    TextRecord record(&store);
    record.SetImageLength(20);
    record.value = 1;
    ASSERT_TRUE(store.InsertRecord(record));  // block 1
    id = record.GetRecordId();
  }
  ASSERT_TRUE(GrowAndDieBeforeClearing(path, id)) << "the grow did not die";

  // Another program starts reading the leftover's block just when the
  // table build has synced and is about to clear it.
  struct LockAtFirstSync : CVarBase::FileTrace {
    std::string path;
    std::unique_ptr<taldor::test::ForeignLock> lock;
    void Write(uint64_t, const uint8_t*, size_t) override {}
    void Synced() override {
      if (!lock) lock = std::make_unique<taldor::test::ForeignLock>(path, 256, 256);
    }
  } reader;
  reader.path = path;
  FakeUserInterface ui;
  CVarBase b;
  b.SetFileName(path);
  b.SetFileTrace(&reader);
  ASSERT_TRUE(b.BuildBlockTable());
  ASSERT_TRUE(reader.lock && reader.lock->Locked());
  // The leftover is not the record: loads give the grown copy. Shrunk back
  // to the leftover's block count while the leftover's block is still
  // read, the edit waits until the leftover is gone.
  TextRecord edit(&b);
  ASSERT_TRUE(b.LoadRecord(edit, id));
  EXPECT_EQ(edit.value, 10);
  edit.SetImageLength(20);
  edit.value = 2;
  EXPECT_FALSE(b.UpdateRecord(edit));
  EXPECT_EQ(b.LastError(), CVarBase::Error::kLockBusy);
  reader.lock->Release();
  // Walks give the grown copy once; the leftover goes at the next
  // operation.
  EndUserAction();
  int copies = 0;
  TextRecord walk(&b);
  while (walk.ReadNext()) {
    ++copies;
    EXPECT_EQ(walk.value, 10);
  }
  EXPECT_EQ(copies, 1);
  EXPECT_EQ(ReadFileBytes(path)[256 + kInUseByte], 0);
  ASSERT_TRUE(b.LoadRecord(edit, id));
  edit.SetImageLength(20);
  edit.value = 2;
  ASSERT_TRUE(b.UpdateRecord(edit));
  b.SetFileTrace(nullptr);

  CVarBase next;
  next.SetFileName(path);
  ASSERT_TRUE(next.BuildBlockTable());
  EXPECT_EQ(next.DuplicateCopyCount(), 0);
  EXPECT_EQ(next.DamagedBlockCount(), 0);
  TextRecord opened(&next);
  int found = 0;
  while (opened.ReadNext()) {
    ++found;
    EXPECT_EQ(opened.value, 2);
  }
  EXPECT_EQ(found, 1);
}

}  // namespace data::test

namespace data::test {
namespace {

// Releases `lock` after `ms` milliseconds, on a thread of its own.
std::thread ReleaseAfter(taldor::test::ForeignLock& lock, int ms) {
  return std::thread([&lock, ms] {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    lock.Release();
  });
}

}  // namespace

TEST(RecordStoreConcurrencyTest, AGrowBelowItsHeldOldPlaceIsTheRecordForEveryLaterOpen) {
  // Regression: a grow while the book was held alone wrote the new copy
  // into free blocks below the old place, could not clear the old place
  // (another process read it) and reported done; the next open took the
  // copy in the higher blocks for the newer one and dropped the edit.
  const std::string path = BookPath("alone-grow.tdr");
  FillBook(path, 20);  // record n + 1 in block n + 1, value n
  {
    CVarBase store;
    store.SetFileName(path);
    for (int32_t id = 3; id <= 6; ++id) {
      TextRecord gone(&store);
      ASSERT_TRUE(store.LoadRecord(gone, id));
      gone.SetInUse(false);
      ASSERT_TRUE(store.UpdateRecord(gone));
    }
  }
  FakeUserInterface ui;
  CVarBase program;
  program.SetFileName(path);
  ASSERT_TRUE(program.HoldBook());
  TextRecord edit(&program);
  ASSERT_TRUE(program.LoadRecord(edit, 15));
  HoldAtFirstSync reader(path, 15, 1, 600);
  ASSERT_NO_FATAL_FAILURE(GrowWithHoldAtSync(program, edit, reader, 700, 700));
  ASSERT_LT(edit.GetFirstBlock(), 15) << "the grow did not take the free blocks below";

  // The hold ends. The next open (of the book as the grow left it) takes
  // the grown copy, and the program clears the old place at its next
  // operation on the book.
  reader.lock->Release();
  const std::string copy = BookPath("alone-grow-copy.tdr");
  WriteFileBytes(copy, ReadFileBytes(path));
  EXPECT_EQ(ValuesAfterReopen(copy, 15), std::vector<int>{700});
  EXPECT_EQ(ValuesOf(program, 15), std::vector<int>{700});
  EXPECT_EQ(ReadFileBytes(path)[15 * 256 + kInUseByte], 0);
  CVarBase next;
  next.SetFileName(copy);
  ASSERT_TRUE(next.BuildBlockTable());
  EXPECT_EQ(next.DuplicateCopyCount(), 0);
  TextRecord loaded(&next);
  ASSERT_TRUE(next.LoadRecord(loaded, 15));
  EXPECT_EQ(loaded.value, 700);
  EXPECT_TRUE(ui.MessageTexts().empty());
}

TEST(RecordStoreConcurrencyTest, AnotherProgramShowsAGrowWhoseOldPlaceStaysHeld) {
  // Regression: the other program's walks met the old copy first and
  // stepped over the new one, and kept showing the old version; its load by
  // id (the bookings page, the edit dialog) trusted its older tables and
  // showed the old version, and its edit of it was a conflict.
  const std::string path = BookPath("grow-two-programs.tdr");
  for (const bool byLoad : {false, true}) {
    SCOPED_TRACE(byLoad ? "a load by id" : "walks");
    FillBook(path, 20);
    EndUserAction();
    FakeUserInterface ui;
    CVarBase grower;
    grower.SetFileName(path);
    ASSERT_TRUE(grower.HoldBook());
    CVarBase other;
    other.SetFileName(path);
    ASSERT_TRUE(other.HoldBook());
    EXPECT_EQ(ValuesOf(other, 5), std::vector<int>{4});

    TextRecord edit(&grower);
    ASSERT_TRUE(grower.LoadRecord(edit, 5));
    HoldAtFirstSync reader(path, 5);
    ASSERT_NO_FATAL_FAILURE(GrowWithHoldAtSync(grower, edit, reader, 700, 700));
    ASSERT_GT(edit.GetFirstBlock(), 5);

    // The hold ends; the other program shows the grown copy.
    reader.lock->Release();
    if (byLoad) {
      TextRecord loaded(&other);
      ASSERT_TRUE(other.LoadRecord(loaded, 5));
      EXPECT_EQ(loaded.value, 700);
      loaded.value = 701;
      EXPECT_TRUE(other.UpdateRecord(loaded));
      EXPECT_EQ(ValuesOf(other, 5), std::vector<int>{701});
    } else {
      EXPECT_EQ(ValuesOf(other, 5), std::vector<int>{700});
      EXPECT_EQ(ValuesOf(other, 5), std::vector<int>{700});
    }
    EXPECT_TRUE(ui.MessageTexts().empty());
  }
}

TEST(RecordStoreConcurrencyTest, AGrowClearsItsOldPlaceOnlyWhileItHoldsTheOldCopy) {
  // While the grow syncs, another program builds its tables and inserts a
  // record. The grower holds the record, so the other program leaves the
  // old place to it and inserts elsewhere; the grow clears the old place,
  // and nothing else.
  const std::string path = BookPath("grow-old-place-reused.tdr");
  FillBook(path, 10);
  FakeUserInterface ui;
  struct InsertAtSync : CVarBase::FileTrace {
    std::string path;
    int32_t inserted = 0;
    void Write(uint64_t, const uint8_t*, size_t) override {}
    void Synced() override {
      if (inserted != 0) return;
      CVarBase other;
      other.SetFileName(path);
      TextRecord fresh(&other);
      fresh.SetImageLength(20);
      fresh.value = 4242;
      if (other.BuildBlockTable() && other.InsertRecord(fresh)) inserted = fresh.GetFirstBlock();
    }
  } other;
  other.path = path;
  CVarBase grower;
  grower.SetFileName(path);
  TextRecord edit(&grower);
  ASSERT_TRUE(grower.LoadRecord(edit, 4));
  grower.SetFileTrace(&other);
  edit.SetImageLength(700);
  edit.value = 700;
  ASSERT_TRUE(grower.UpdateRecord(edit));
  grower.SetFileTrace(nullptr);
  ASSERT_GT(other.inserted, 0);
  EXPECT_NE(other.inserted, 4) << "another program cleared the old place of a record being saved";
  EXPECT_EQ(ReadFileBytes(path)[4 * 256 + kInUseByte], 0);

  CVarBase next;
  next.SetFileName(path);
  std::set<int> values;
  TextRecord r(&next);
  while (r.ReadNext()) values.insert(r.value);
  EXPECT_TRUE(WalkWasWhole(r));
  EXPECT_EQ(values.count(4242), 1u);
  EXPECT_EQ(values.count(700), 1u);
  EXPECT_EQ(values.count(3), 0u);
  EXPECT_EQ(values.size(), 11u);
}

TEST(RecordStoreConcurrencyTest, ANoteOfAnOlderCopyEndsWhenTheRecordReturnsToItsPlace) {
  // The grower noted an older copy it could not clear; another program
  // cleared it and later moved the record back to that very place with that
  // block count. The note must neither hide the record nor clear it.
  const std::string path = BookPath("stale-leftover.tdr");
  std::remove(path.c_str());
  FakeUserInterface ui;
  int32_t id = 0;
  CVarBase grower;
  grower.SetFileName(path);
  ASSERT_TRUE(grower.CreateBook());
  {
    TextRecord record(&grower);
    record.SetImageLength(300);  // blocks 1 and 2
    record.value = 1;
    ASSERT_TRUE(grower.InsertRecord(record));
    id = record.GetRecordId();
    TextRecord after(&grower);
    after.SetImageLength(20);  // block 3
    ASSERT_TRUE(grower.InsertRecord(after));
    HoldAtFirstSync reader(path, 1, 2);
    // Into blocks 4 to 6; 1 and 2 held.
    ASSERT_NO_FATAL_FAILURE(GrowWithHoldAtSync(grower, record, reader, 600, 2));
  }
  {
    // The other program clears the older copy, shrinks the record and
    // grows it again while it holds the book alone: into blocks 1 and 2.
    CVarBase other;
    other.SetFileName(path);
    ASSERT_TRUE(other.HoldBook());
    ASSERT_TRUE(other.BuildBlockTable());
    TextRecord edit(&other);
    ASSERT_TRUE(other.LoadRecord(edit, id));
    edit.SetImageLength(20);
    edit.value = 3;
    ASSERT_TRUE(other.UpdateRecord(edit));
    edit.SetImageLength(300);
    edit.value = 4;
    ASSERT_TRUE(other.UpdateRecord(edit));
    ASSERT_EQ(edit.GetFirstBlock(), 1);
    ASSERT_EQ(edit.GetBlockCount(), 2);
  }
  EXPECT_EQ(ValuesOf(grower, id), std::vector<int>{4});
  TextRecord edit(&grower);
  ASSERT_TRUE(grower.LoadRecord(edit, id));
  edit.value = 5;
  ASSERT_TRUE(grower.UpdateRecord(edit));
  EXPECT_EQ(ValuesAfterReopen(path, id), std::vector<int>{5});
}

namespace {

// Fills a book at `path` past the first window a walk reads, loads record
// 1200 (block 1200) of `store` into `held`, and lets another program hold
// block 10 (`early`) and block 1200 (`late`).
void HoldTwoBlocks(const std::string& path, CVarBase& store, TextRecord& held,
                   std::unique_ptr<taldor::test::ForeignLock>& early,
                   std::unique_ptr<taldor::test::ForeignLock>& late) {
  FillBook(path, 1500);
  store.SetFileName(path);
  ASSERT_TRUE(store.LoadRecord(held, 1200));
  early = std::make_unique<taldor::test::ForeignLock>(path, 10 * 256, 256);
  late = std::make_unique<taldor::test::ForeignLock>(path, 1200 * 256, 256);
  ASSERT_TRUE(early->Locked() && late->Locked());
}

}  // namespace

TEST(RecordStoreConcurrencyTest, OneActionWaitsFiveSecondsInAllAndTellsOnce) {
  // Regression: the wait began anew after every lock a walk got, so a walk
  // meeting two holds waited 1 + 5 s for each, and each walk of one action
  // in a book past the first window waited 5 s again and told again.
  using std::chrono::milliseconds;
  using Clock = std::chrono::steady_clock;
  const std::string path = BookPath("action-wait.tdr");
  FakeUserInterface ui;
  CVarBase store;
  TextRecord held(&store);
  std::unique_ptr<taldor::test::ForeignLock> early, late;
  ASSERT_NO_FATAL_FAILURE(HoldTwoBlocks(path, store, held, early, late));
  std::thread release = ReleaseAfter(*early, 1600);
  auto start = Clock::now();
  EXPECT_FALSE(WalkValues(store).second);
  const auto firstWalk = Clock::now() - start;
  release.join();
  EXPECT_GE(firstWalk, milliseconds(4900));
  EXPECT_LT(firstWalk, milliseconds(5900));
  // Two more walks of the same action and a write of the held record are
  // refused at once, without a second message.
  start = Clock::now();
  EXPECT_FALSE(WalkValues(store).second);
  EXPECT_FALSE(WalkValues(store).second);
  held.value = 99;
  EXPECT_FALSE(CheckStoreWrite(store.UpdateRecord(held), store));
  EXPECT_LT(Clock::now() - start, milliseconds(1000));
  EXPECT_EQ(ui.MessageTexts().size(), 1u);
  EXPECT_TRUE(ui.Showed(kBookHeldWalkMessage));
  // The user's next action waits again, and is told again.
  EndUserAction();
  start = Clock::now();
  EXPECT_FALSE(WalkValues(store).second);
  EXPECT_GE(Clock::now() - start, milliseconds(4900));
  EXPECT_EQ(ui.MessageTexts().size(), 2u);
  late->Release();
  EndUserAction();
  const auto [values, whole] = WalkValues(store);
  EXPECT_TRUE(whole);
  EXPECT_EQ(values.size(), 1500u);
}

TEST(RecordStoreConcurrencyTest, EveryReadAndWriteOfAnActionWaitsOutAShortHold) {
  // Each read and write waits out a hold longer than one lock's wait (a
  // second), as long as the action's five seconds last: nothing gives up
  // after one second, and a record rewritten under the hold is never taken
  // for damage.
  const std::string path = BookPath("short-holds.tdr");
  FakeUserInterface ui;
  // Runs `step` while another program holds `length` bytes from `offset`
  // (0: every byte from there) for 1.6 s.
  const auto whileHeld = [&](off_t offset, off_t length, const std::function<bool()>& step) {
    taldor::test::ForeignLock lock(path, offset, length);
    ASSERT_TRUE(lock.Locked());
    std::thread release = ReleaseAfter(lock, 1600);
    EXPECT_TRUE(step());
    release.join();
  };
  // Rewrites record 7 (block 7) with an image of `length` bytes while
  // another program holds its block.
  const auto rewriteHeld = [&](CVarBase& store, size_t length) {
    TextRecord r(&store);
    ASSERT_TRUE(store.LoadRecord(r, 7));
    r.SetImageLength(length);
    whileHeld(7 * 256, 256, [&] { return CheckStoreWrite(store.UpdateRecord(r), store); });
  };
  const auto insert = [](CVarBase& store) {
    TextRecord r(&store);
    r.SetImageLength(20);
    return CheckStoreWrite(store.InsertRecord(r), store);
  };
  struct Case {
    const char* name;
    std::function<void(CVarBase&)> run;
  };
  const std::vector<Case> cases = {
      {"load",
       [&](CVarBase& store) {
         ASSERT_TRUE(store.BuildBlockTable());
         TextRecord r(&store);
         whileHeld(7 * 256, 256, [&] { return store.LoadRecord(r, 7); });
         EXPECT_EQ(r.value, 6);
       }},
      {"table build",
       [&](CVarBase& store) { whileHeld(7 * 256, 256, [&] { return store.BuildBlockTable(); }); }},
      {"table build under a hold of the header",
       [&](CVarBase& store) { whileHeld(0, 256, [&] { return store.BuildBlockTable(); }); }},
      {"insert under a hold of the header",
       [&](CVarBase& store) { whileHeld(0, 256, [&] { return insert(store); }); }},
      {"insert under a hold of the whole book",
       [&](CVarBase& store) { whileHeld(0, 0, [&] { return insert(store); }); }},
      {"insert under a hold of the free run after the file's end",
       [&](CVarBase& store) { whileHeld(11 * 256, 0, [&] { return insert(store); }); }},
      {"rewrite in place", [&](CVarBase& store) { rewriteHeld(store, 30); }},
      {"grow", [&](CVarBase& store) { rewriteHeld(store, 700); }},
      {"update of a record whose older copy is held",
       [&](CVarBase& store) {
         // Grown while another program reads its old place, which then
         // stays held for 1.6 s: the update waits to clear the older copy.
         TextRecord r(&store);
         ASSERT_TRUE(store.LoadRecord(r, 7));
         HoldAtFirstSync reader(path, 7);
         ASSERT_NO_FATAL_FAILURE(GrowWithHoldAtSync(store, r, reader, 700, 70));
         EndUserAction();
         std::thread release = ReleaseAfter(*reader.lock, 1600);
         r.value = 71;
         EXPECT_TRUE(CheckStoreWrite(store.UpdateRecord(r), store));
         release.join();
         EXPECT_EQ(ValuesOf(store, 7), std::vector<int>{71});
         EXPECT_EQ(ReadFileBytes(path)[7 * 256 + kInUseByte], 0);
       }},
      {"re-read after the walk's own write",
       [&](CVarBase& store) {
         TextRecord r(&store);
         ASSERT_TRUE(r.ReadNext());
         r.value = 100;
         ASSERT_TRUE(store.UpdateRecord(r));  // the walk's window is older now
         taldor::test::ForeignLock lock(path, 2 * 256, 256);
         std::thread release = ReleaseAfter(lock, 1600);
         int seen = 1;
         while (r.ReadNext()) ++seen;
         release.join();
         EXPECT_EQ(r.LastWalkEnd(), CVarData::WalkEnd::kComplete);
         EXPECT_EQ(seen, 10);
       }},
      {"re-check of a block rewritten under the hold",
       [&](CVarBase& store) {
         // Block 9 reads as a stray continuation when the walk's window is
         // filled; another program then writes a whole record there and
         // keeps its range locked while its disk is slow.
         std::vector<uint8_t> bytes = ReadFileBytes(path);
         uint8_t* stray = bytes.data() + 9 * 256;
         std::vector<uint8_t> whole(stray, stray + 256);
         PutInt32(whole.data() + kIdOffset, 5000);
         stray[kIndexByte] = 1;
         stray[kCountByte] = 2;
         WriteFileBytes(path, bytes);
         TextRecord r(&store);
         ASSERT_TRUE(r.ReadNext());
         std::set<int32_t> ids{r.GetRecordId()};
         taldor::test::ForeignLock lock(path, 9 * 256, 256);
         const int fd = ::open(path.c_str(), O_WRONLY);
         ASSERT_EQ(::pwrite(fd, whole.data(), 256, 9 * 256), 256);
         ::close(fd);
         std::thread release = ReleaseAfter(lock, 1600);
         while (r.ReadNext()) ids.insert(r.GetRecordId());
         release.join();
         EXPECT_EQ(r.LastWalkEnd(), CVarData::WalkEnd::kComplete);
         EXPECT_EQ(ids.count(5000), 1u);
         EXPECT_EQ(ids.size(), 10u);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FillBook(path, 10);
    CVarBase store;
    store.SetFileName(path);
    EndUserAction();
    c.run(store);
  }
  EXPECT_TRUE(ui.MessageTexts().empty());
}

}  // namespace data::test

namespace data::test {

TEST(RecordStoreConcurrencyTest, AnotherProgramOpensTheBookWhileAGrowSyncs) {
  // Regression: a grow while the book was held alone kept it alone through
  // its sync; on a slow disk another program's open was refused after five
  // seconds, with a message that named a compaction.
  const std::string path = BookPath("open-during-grow.tdr");
  FillBook(path, 20);
  FakeUserInterface ui;
  struct OpenAtSync : CVarBase::FileTrace {
    std::string path;
    bool tried = false;
    bool opened = false;
    void Write(uint64_t, const uint8_t*, size_t) override {}
    void Synced() override {
      if (tried) return;
      tried = true;
      CVarBase other;
      other.SetFileName(path);
      opened = other.HoldBook();
    }
  } other;
  other.path = path;
  CVarBase program;
  program.SetFileName(path);
  ASSERT_TRUE(program.HoldBook());
  TextRecord edit(&program);
  ASSERT_TRUE(program.LoadRecord(edit, 5));
  program.SetFileTrace(&other);
  edit.SetImageLength(700);
  ASSERT_TRUE(program.UpdateRecord(edit));
  program.SetFileTrace(nullptr);
  EXPECT_TRUE(other.tried);
  EXPECT_TRUE(other.opened);
  EXPECT_TRUE(ui.MessageTexts().empty());
}

}  // namespace data::test

namespace data::test {
namespace {

// Fills a book of 20 records at `path` and grows record 5 (block 5) of
// `grower` to 700 bytes (value 700) while `reader` holds its old place from
// the grow's sync on: the older copy stays in block 5, noted by `grower`.
void GrowWithOldPlaceHeld(const std::string& path, CVarBase& grower, HoldAtFirstSync& reader) {
  FillBook(path, 20);
  grower.SetFileName(path);
  TextRecord edit(&grower);
  ASSERT_TRUE(grower.LoadRecord(edit, 5));
  ASSERT_NO_FATAL_FAILURE(GrowWithHoldAtSync(grower, edit, reader, 700, 700));
}

}  // namespace

TEST(RecordStoreConcurrencyTest, AHeldLeftoverIsTriedOnceWithoutWaitAndSyncedForOnce) {
  // Regression: while another program kept a grow's old place, every open
  // of the grower's store (each load, walk or edit) synced the book again,
  // which on a slow disk doubled the time of every edit. An open or a table
  // build that finds the older copy held tries its clear once: no wait of
  // the action, no sync.
  using std::chrono::milliseconds;
  using Clock = std::chrono::steady_clock;
  const std::string path = BookPath("held-leftover.tdr");
  FakeUserInterface ui;
  CVarBase grower;
  HoldAtFirstSync reader(path, 5);
  ASSERT_NO_FATAL_FAILURE(GrowWithOldPlaceHeld(path, grower, reader));
  const int syncs = grower.SyncCount();
  for (int32_t id = 1; id <= 3; ++id) {
    EndUserAction();
    const auto start = Clock::now();
    TextRecord other(&grower);
    ASSERT_TRUE(grower.LoadRecord(other, id));
    EXPECT_LT(Clock::now() - start, milliseconds(900));
    EXPECT_FALSE(UserActionWaited());
  }
  EXPECT_EQ(grower.SyncCount(), syncs);
  // An edit of another record syncs once, for its own write.
  TextRecord edit(&grower);
  ASSERT_TRUE(grower.LoadRecord(edit, 10));
  edit.value = 99;
  ASSERT_TRUE(grower.UpdateRecord(edit));
  EXPECT_EQ(grower.SyncCount(), syncs + 1);
  EXPECT_FALSE(UserActionWaited());

  // Another program's table build meets the older copy and finds it held
  // from its sync on: it too tries once.
  reader.lock->Release();
  CVarBase second;
  second.SetFileName(path);
  HoldAtFirstSync secondReader(path, 5);
  second.SetFileTrace(&secondReader);
  const auto start = Clock::now();
  ASSERT_TRUE(second.BuildBlockTable());
  EXPECT_LT(Clock::now() - start, milliseconds(900));
  EXPECT_FALSE(UserActionWaited());
  second.SetFileTrace(nullptr);
  ASSERT_TRUE(secondReader.lock && secondReader.lock->Locked());

  // Once nobody holds it, the grower's next operation clears it, synced
  // with the operation's end.
  secondReader.lock->Release();
  ASSERT_TRUE(grower.LoadRecord(edit, 10));
  EXPECT_EQ(ReadFileBytes(path)[5 * 256 + kInUseByte], 0);
  EXPECT_EQ(grower.SyncCount(), syncs + 2);
  EXPECT_EQ(ValuesOf(grower, 5), std::vector<int>{700});
  EXPECT_TRUE(ui.MessageTexts().empty());
}

TEST(RecordStoreConcurrencyTest, ANoteOfAnOlderCopyThatWasClearedHoldsUpNoEdit) {
  // The grower noted an older copy it could not clear and keeps the book
  // open for one operation. The older copy is cleared (by another program,
  // or by the grower itself when it opens the book), a record is inserted
  // into the freed block (by the other program, or by the grower), and
  // another program keeps that block while it writes or walks. The
  // grower's edit of the grown record succeeds at once, without locking
  // or waiting for that block: its note ended with the clear, or with its
  // table build that no longer found the older copy.
  using std::chrono::milliseconds;
  using Clock = std::chrono::steady_clock;
  for (const bool byOther : {true, false}) {
    SCOPED_TRACE(byOther ? "cleared by another program" : "cleared by the grower");
    const std::string path = BookPath("cleared-leftover.tdr");
    FakeUserInterface ui;
    CVarBase grower;
    HoldAtFirstSync reader(path, 5);
    ASSERT_NO_FATAL_FAILURE(GrowWithOldPlaceHeld(path, grower, reader));
    if (!byOther) reader.lock->Release();
    StoreOperation operation(grower);  // clears the older copy unless it is held
    reader.lock->Release();
    CVarBase other;
    other.SetFileName(path);
    CVarBase& inserter = byOther ? other : grower;
    TextRecord fresh(&inserter);
    fresh.SetImageLength(20);
    fresh.value = 4242;
    ASSERT_TRUE(inserter.InsertRecord(fresh));
    ASSERT_EQ(fresh.GetFirstBlock(), 5);
    TextRecord edit(&grower);
    ASSERT_TRUE(grower.LoadRecord(edit, 5));
    ASSERT_EQ(edit.value, 700);
    taldor::test::ForeignLock hold(path, 5 * 256, 256);
    ASSERT_TRUE(hold.Locked());
    EndUserAction();
    const auto start = Clock::now();
    edit.value = 701;
    EXPECT_TRUE(CheckStoreWrite(grower.UpdateRecord(edit), grower));
    EXPECT_LT(Clock::now() - start, milliseconds(900));
    EXPECT_FALSE(UserActionWaited());
    ASSERT_TRUE(operation.Finish());
    hold.Release();
    EXPECT_EQ(ValuesAfterReopen(path, 5), std::vector<int>{701});
    EXPECT_TRUE(ui.MessageTexts().empty());
  }
}

TEST(RecordStoreConcurrencyTest, AWalkCutWhileItsTablesAreBuiltIsToldAsHeldOnce) {
  // Another program changed the book, so a walk builds its tables anew
  // first, and then holds the book past the action's wait: the walk is cut
  // and the user told once that another program holds the book, not that
  // it could not be read.
  const std::string path = BookPath("held-table-build.tdr");
  FillBook(path, 10);
  FakeUserInterface ui;
  CVarBase store;
  store.SetFileName(path);
  ASSERT_TRUE(WalkValues(store).second);
  {
    CVarBase other;
    other.SetFileName(path);
    TextRecord fresh(&other);
    fresh.SetImageLength(20);
    ASSERT_TRUE(other.InsertRecord(fresh));
  }
  taldor::test::ForeignLock lock(path, 0, 256);
  ASSERT_TRUE(lock.Locked());
  EndUserAction();
  EXPECT_FALSE(WalkValues(store).second);
  EXPECT_FALSE(WalkValues(store).second);
  EXPECT_EQ(ui.MessageTexts().size(), 1u);
  EXPECT_TRUE(ui.Showed(kBookHeldWalkMessage));
}

TEST(RecordStoreConcurrencyTest, ALockWaitsOnlyWhatIsLeftOfTheActionsFiveSeconds) {
  // A walk waits out a first hold for 4.6 s of the action's wait and then
  // meets a second one: that lock waits what is left of the five seconds,
  // not a whole second. After the told cut and a lock had in between,
  // writes of the held record are refused at once, untold.
  using std::chrono::milliseconds;
  using Clock = std::chrono::steady_clock;
  const std::string path = BookPath("last-second.tdr");
  FakeUserInterface ui;
  CVarBase store;
  TextRecord held(&store);
  std::unique_ptr<taldor::test::ForeignLock> early, late;
  ASSERT_NO_FATAL_FAILURE(HoldTwoBlocks(path, store, held, early, late));
  // The first hold ends when the walk has spent 4.6 s on it: a lock's
  // second, then 180 tries with a pause of 20 ms after each.
  struct ReleaseEarlyAt46 : GivenUpLocks {
    taldor::test::ForeignLock* early = nullptr;
    void LockGivenUp(uint64_t offset, uint64_t length, int waitMs) override {
      GivenUpLocks::LockGivenUp(offset, length, waitMs);
      if (waits.size() == 181) early->Release();
    }
  } givenUp;
  givenUp.early = early.get();
  store.SetFileTrace(&givenUp);
  EndUserAction();
  EXPECT_FALSE(WalkValues(store).second);
  ASSERT_GT(givenUp.waits.size(), 181u) << "the walk was cut before the first hold ended";
  // The waits given up on the second hold (a try at the very end of the
  // five seconds may follow).
  const int longest = *std::max_element(givenUp.waits.begin() + 181, givenUp.waits.end());
  EXPECT_GT(longest, 0);
  EXPECT_LT(longest, 1000) << "a lock waited past the action's five seconds";
  TextRecord free(&store);
  ASSERT_TRUE(store.LoadRecord(free, 100));  // a lock had in between
  givenUp.waits.clear();
  for (int write = 0; write < 2; ++write) {
    SCOPED_TRACE(write);
    const auto start = Clock::now();
    held.value = 99;
    EXPECT_FALSE(CheckStoreWrite(store.UpdateRecord(held), store));
    EXPECT_LT(Clock::now() - start, milliseconds(500));
  }
  EXPECT_EQ(givenUp.waits, (std::vector<int>{0, 0}));
  EXPECT_EQ(ui.MessageTexts().size(), 1u);
  store.SetFileTrace(nullptr);
}

}  // namespace data::test

namespace data::test {
namespace {

// The whole copies of record `id` in the book at `path`, read from its bytes.
int WholeCopies(const std::string& path, int32_t id) {
  const std::vector<uint8_t> bytes = ReadFileBytes(path);
  const auto blocks = static_cast<int32_t>(bytes.size() / kBlockSize);
  int copies = 0;
  for (int32_t k = 1; k < blocks; ++k) {
    const uint8_t* block = bytes.data() + static_cast<size_t>(k) * kBlockSize;
    if (GetInt32(block + kIdOffset) == id && block[kIndexByte] == 0 &&
        WholeRecordBlocks(block, blocks - k) > 0)
      ++copies;
  }
  return copies;
}

// The next open of the book at `path` finds no duplicate copy and no
// damaged block.
void ExpectNoDamage(const std::string& path) {
  CVarBase next;
  next.SetFileName(path);
  ASSERT_TRUE(next.BuildBlockTable());
  EXPECT_EQ(next.DuplicateCopyCount(), 0);
  EXPECT_EQ(next.DamagedBlockCount(), 0);
}

// Starts `second` once, just before the store it is set on makes its first
// write, and lets it run 300 ms before the write is made; every sync of the
// store takes `syncMs`.
struct StartAtFirstWrite : CVarBase::FileTrace {
  explicit StartAtFirstWrite(std::function<void()> run, int syncDelayMs = 300)
      : second(std::move(run)), syncMs(syncDelayMs) {}
  ~StartAtFirstWrite() override {
    if (thread.joinable()) thread.join();
  }
  void Write(uint64_t, const uint8_t*, size_t) override {
    if (thread.joinable() || !second) return;
    thread = std::thread(second);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  void Synced() override { std::this_thread::sleep_for(std::chrono::milliseconds(syncMs)); }
  std::function<void()> second;
  int syncMs;
  std::thread thread;
};

}  // namespace

TEST(RecordStoreConcurrencyTest, TwoSavesOfOneRecordThatMeetLeaveOneCopyAndUndoNoSave) {
  // Regression: a grow released the header and the old place's locks
  // before it synced and cleared the old place. Another program's save of
  // the same record, begun before the grow wrote its new copy, then found
  // the old place still holding the record and wrote there: a second new
  // copy (two of one block count: "Buch beschädigt"), or a rewrite or
  // delete that the grow's clear undid, all reported done. The second save
  // now waits for the first and is refused as a conflict.
  struct Case {
    const char* what;
    size_t length;  // 0: the second program deletes the record
  };
  const Case cases[] = {{"a grow to the same block count", 2000},
                        {"a grow to fewer blocks", 1000},
                        {"a rewrite in place", 700},
                        {"a shrink", 20},
                        {"a delete", 0}};
  const std::string path = BookPath("saves-meet.tdr");
  FakeUserInterface ui;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FillBook(path, 10);
    CVarBase a;
    CVarBase b;
    a.SetFileName(path);
    b.SetFileName(path);
    TextRecord first(&a);
    ASSERT_TRUE(a.LoadRecord(first, 5));
    first.SetImageLength(700);  // three blocks
    first.value = 1;
    ASSERT_TRUE(a.UpdateRecord(first));
    TextRecord second(&b);
    ASSERT_TRUE(b.LoadRecord(second, 5));
    ASSERT_EQ(second.value, 1);

    // Program A grows the record to nine blocks, and its sync is slow;
    // program B saves its version, loaded before, from just before A
    // writes its new copy.
    bool secondSaved = false;
    CVarBase::Error secondError = CVarBase::Error::kNone;
    StartAtFirstWrite lineUp([&] {
      if (c.length == 0) {
        second.SetInUse(false);
      } else {
        second.SetImageLength(c.length);
        second.value = 3;
      }
      secondSaved = b.UpdateRecord(second);
      secondError = b.LastError();
    });
    EndUserAction();
    a.SetFileTrace(&lineUp);
    first.SetImageLength(2000);
    first.value = 2;
    EXPECT_TRUE(a.UpdateRecord(first));
    lineUp.thread.join();
    a.SetFileTrace(nullptr);

    // The second save is the record's version now, or it was refused as a
    // conflict and changed nothing.
    std::vector<int> expected{2};
    if (secondSaved) {
      expected = c.length == 0 ? std::vector<int>{} : std::vector<int>{3};
    } else {
      EXPECT_EQ(secondError, CVarBase::Error::kConflict);
    }
    EXPECT_EQ(WholeCopies(path, 5), static_cast<int>(expected.size()));
    EXPECT_EQ(ValuesAfterReopen(path, 5), expected);
    ExpectNoDamage(path);
  }
  EXPECT_TRUE(ui.MessageTexts().empty());
}

TEST(RecordStoreConcurrencyTest, TwoProgramsSavingOneRecordInALoopLeaveOneCopy) {
  // Two programs each load one record, grow it from one block to nine and
  // save, then load it, shrink it and save, for two seconds, with slow
  // syncs: the record never gets a second copy, no save is refused as a
  // duplicate, and the book stays whole.
  const std::string path = BookPath("saves-loop.tdr");
  FillBook(path, 10);
  FakeUserInterface ui;
  const auto edit = [&path](unsigned seed, std::string& fault) {
    struct SlightlySlowSync : CVarBase::FileTrace {
      void Write(uint64_t, const uint8_t*, size_t) override {}
      void Synced() override { std::this_thread::sleep_for(std::chrono::milliseconds(2)); }
    } slow;
    CVarBase store;
    store.SetFileName(path);
    store.SetFileTrace(&slow);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    for (int round = 0; std::chrono::steady_clock::now() < until && fault.empty(); ++round) {
      for (const size_t length : {2000, 20}) {
        EndUserAction();
        TextRecord r(&store);
        if (!store.LoadRecord(r, 5)) {
          fault = "load failed in round " + std::to_string(round);
          break;
        }
        r.SetImageLength(length);
        r.value = static_cast<int32_t>(seed * 100000 + round);
        if (!store.UpdateRecord(r) && store.LastError() != CVarBase::Error::kConflict)
          fault = "save refused (" + std::to_string(static_cast<int>(store.LastError())) +
                  ") in round " + std::to_string(round);
      }
    }
    store.SetFileTrace(nullptr);
  };
  std::string faults[2];
  std::thread other([&] { edit(2, faults[1]); });
  edit(1, faults[0]);
  other.join();
  EXPECT_EQ(faults[0], "");
  EXPECT_EQ(faults[1], "");
  EXPECT_EQ(WholeCopies(path, 5), 1);
  ExpectNoDamage(path);
  EXPECT_TRUE(ui.MessageTexts().empty());
}

}  // namespace data::test

namespace data::test {

TEST(RecordStoreConcurrencyTest, ATellEndsWithItsActionAndTheNextActionWaitsAgain) {
  // Once the user was told that the book is held, the action's later locks
  // are tried once, even while some of its five seconds are left (the
  // presence wait of an open, which the action's wait does not count, can
  // tell after a short wait). The next action's first lock on a held range
  // waits again, though no lock was had in between.
  using std::chrono::milliseconds;
  using Clock = std::chrono::steady_clock;
  const std::string path = BookPath("told-action.tdr");
  FillBook(path, 10);
  FakeUserInterface ui;
  CVarBase store;
  store.SetFileName(path);
  GivenUpLocks givenUp;
  store.SetFileTrace(&givenUp);
  EndUserAction();
  TextRecord r(&store);
  {
    taldor::test::ForeignLock hold(path, 7 * 256, 256);
    std::thread release = ReleaseAfter(hold, 1200);
    EXPECT_TRUE(store.LoadRecord(r, 7));
    release.join();
  }
  ASSERT_TRUE(UserActionWaited());
  store.NoteBusyWaitTold();
  ASSERT_TRUE(store.BusyWaitTold());
  taldor::test::ForeignLock hold(path, 7 * 256, 256);
  givenUp.waits.clear();
  auto start = Clock::now();
  EXPECT_FALSE(store.LoadRecord(r, 7));
  EXPECT_LT(Clock::now() - start, milliseconds(500));
  EXPECT_EQ(givenUp.waits, std::vector<int>{0});

  EndUserAction();
  EXPECT_FALSE(store.BusyWaitTold());
  givenUp.waits.clear();
  std::thread release = ReleaseAfter(hold, 1500);
  start = Clock::now();
  EXPECT_TRUE(store.LoadRecord(r, 7));
  release.join();
  EXPECT_GE(Clock::now() - start, milliseconds(1400));
  ASSERT_FALSE(givenUp.waits.empty());
  EXPECT_GT(givenUp.waits.front(), 0) << "the next action's first lock was tried once";
  store.SetFileTrace(nullptr);
  EXPECT_TRUE(ui.MessageTexts().empty());
}

TEST(RecordStoreConcurrencyTest, AFailedTableBuildSyncLeavesTheKeptCopyToBeSyncedBeforeTheClear) {
  // A grow killed before its clear leaves a new copy that may not be on the
  // disk. A table build syncs before it clears the older copy; when that
  // sync fails, the older copy stays noted and the next operation syncs
  // before it clears it, so a power cut never finds neither copy.
  const std::string path = BookPath("failed-build-sync.tdr");
  FillBook(path, 10);
  ASSERT_TRUE(GrowAndDieBeforeClearing(path, 5));
  FakeUserInterface ui;
  struct FailFirstSync : CVarBase::FileTrace {
    void Write(uint64_t, const uint8_t* bytes, size_t length) override {
      events += std::all_of(bytes, bytes + length, [](uint8_t b) { return b == 0; }) ? 'Z' : 'W';
    }
    void Synced() override { events += 'S'; }
    bool FailSync() override {
      if (failed) return false;
      failed = true;
      events += 'F';
      return true;
    }
    bool failed = false;
    std::string events;
  } trace;
  CVarBase store;
  store.SetFileName(path);
  store.SetFileTrace(&trace);
  ASSERT_TRUE(store.BuildBlockTable());
  EXPECT_EQ(trace.events, "F") << "nothing is cleared after the failed sync";
  EXPECT_EQ(ui.fileErrors.size(), 1u);
  TextRecord other(&store);
  ASSERT_TRUE(store.LoadRecord(other, 1));
  store.SetFileTrace(nullptr);
  const size_t zeros = trace.events.find('Z');
  ASSERT_NE(zeros, std::string::npos) << trace.events;
  EXPECT_NE(trace.events.find('S', 1), std::string::npos);
  EXPECT_LT(trace.events.find('S', 1), zeros) << "the kept copy is synced first: " << trace.events;
  EXPECT_EQ(ValuesAfterReopen(path, 5), std::vector<int>{10});
}

}  // namespace data::test

namespace data::test {

TEST(RecordStoreConcurrencyTest, ASaveOfAnOlderVersionIsAConflictWhereverTheRecordStands) {
  // Regression: program A loaded a record (an edit dialog open), program B
  // saved it and it kept its place, and A's save then replaced B's version
  // without a word: the save looked at the record's place, not at what it
  // held. A's save is now refused as a conflict, whether A loaded the
  // record by its id or on a walk, and B's version stays.
  struct Change {
    const char* what;
    size_t length;  // 0: the record is deleted
  };
  // The record has three blocks (700 bytes) when both programs load it.
  const Change theirs[] = {{"B rewrites it at the same size", 700},
                           {"B shrinks it within its blocks", 520},
                           {"B shrinks it to fewer blocks", 300},
                           {"B deletes it", 0}};
  const Change mine[] = {
      {"A rewrites it in place", 700}, {"A grows it", 2000}, {"A deletes it", 0}};
  const std::string path = BookPath("older-version.tdr");
  FakeUserInterface ui;
  for (const Change& b : theirs) {
    for (const Change& a : mine) {
      for (const bool walked : {false, true}) {
        SCOPED_TRACE(std::string(b.what) + ", " + a.what + (walked ? ", loaded on a walk" : ""));
        FillBook(path, 10);
        CVarBase programA;
        CVarBase programB;
        programA.SetFileName(path);
        programB.SetFileName(path);
        TextRecord grown(&programA);
        ASSERT_TRUE(programA.LoadRecord(grown, 5));
        grown.SetImageLength(700);
        grown.value = 1;
        ASSERT_TRUE(programA.UpdateRecord(grown));

        TextRecord edit(&programA);
        if (walked) {
          while (edit.ReadNext() && edit.GetRecordId() != 5) {
          }
          edit.ReleaseStore();
        } else {
          ASSERT_TRUE(programA.LoadRecord(edit, 5));
        }
        ASSERT_EQ(edit.GetRecordId(), 5);
        ASSERT_EQ(edit.value, 1);

        TextRecord saved(&programB);
        ASSERT_TRUE(programB.LoadRecord(saved, 5));
        if (b.length == 0) {
          saved.SetInUse(false);
        } else {
          saved.SetImageLength(b.length);
          saved.value = 2;
        }
        ASSERT_TRUE(programB.UpdateRecord(saved));

        if (a.length == 0) {
          edit.SetInUse(false);
        } else {
          edit.SetImageLength(a.length);
          edit.value = 3;
        }
        EXPECT_FALSE(programA.UpdateRecord(edit));
        EXPECT_EQ(programA.LastError(), CVarBase::Error::kConflict);
        const std::vector<int> kept = b.length == 0 ? std::vector<int>{} : std::vector<int>{2};
        EXPECT_EQ(ValuesAfterReopen(path, 5), kept);
        EXPECT_EQ(WholeCopies(path, 5), static_cast<int>(kept.size()));
        ExpectNoDamage(path);
        if (b.length == 0) continue;

        // Loaded again, A's edit is B's version and is saved.
        TextRecord again(&programA);
        if (!programA.LoadRecord(again, 5)) {
          ADD_FAILURE() << "B's version is gone";
          continue;
        }
        EXPECT_EQ(again.value, 2);
        again.value = 4;
        EXPECT_TRUE(programA.UpdateRecord(again));
        EXPECT_EQ(ValuesAfterReopen(path, 5), std::vector<int>{4});
      }
    }
  }
  EXPECT_TRUE(ui.MessageTexts().empty());
}

TEST(RecordStoreConcurrencyTest, AProgramsOwnSavesOfARecordFollowEachOther) {
  // Each save notes the version it wrote: the same object saves again, in
  // place, shrunk, grown or deleted, and so does a copy taken after a save,
  // a record saved right after its insert, and one loaded on a walk.
  const std::string path = BookPath("own-saves.tdr");
  FillBook(path, 10);
  FakeUserInterface ui;
  CVarBase store;
  store.SetFileName(path);
  TextRecord inserted(&store);
  inserted.SetImageLength(20);
  ASSERT_TRUE(store.InsertRecord(inserted));
  inserted.value = 1;
  EXPECT_TRUE(store.UpdateRecord(inserted));
  for (const size_t length : {700, 520, 300, 2000, 2000}) {
    inserted.SetImageLength(length);
    ++inserted.value;
    EXPECT_TRUE(store.UpdateRecord(inserted)) << length;
  }
  TextRecord copy = inserted;
  copy.value = 20;
  EXPECT_TRUE(store.UpdateRecord(copy));
  TextRecord walked(&store);
  while (walked.ReadNext() && walked.GetRecordId() != inserted.GetRecordId()) {
  }
  walked.ReleaseStore();
  ASSERT_EQ(walked.value, 20);
  walked.value = 21;
  EXPECT_TRUE(store.UpdateRecord(walked));
  walked.SetInUse(false);
  EXPECT_TRUE(store.UpdateRecord(walked));
  EXPECT_EQ(ValuesAfterReopen(path, inserted.GetRecordId()), std::vector<int>{});
  EXPECT_TRUE(ui.MessageTexts().empty());
}

TEST(RecordStoreConcurrencyTest, ATableBuildThatClearsAnOlderCopyLetsOthersReadWhileItSyncs) {
  // Regression: a table build that found another program's older copy of
  // a record synced before its clear and again after it while it held the
  // header: every other program's walk, load by id and insert waited for
  // both syncs, and on a slow disk was refused after five seconds. The
  // syncs now run once the header is let go.
  const std::string path = BookPath("build-slow-sync.tdr");
  constexpr int kRecords = 20;
  FillBook(path, kRecords);
  ASSERT_TRUE(GrowAndDieBeforeClearing(path, 5)) << "the grow did not die before its clear";
  FakeUserInterface ui;
  struct SlowSyncs : CVarBase::FileTrace {
    void Write(uint64_t, const uint8_t*, size_t) override {}
    bool FailSync() override {
      syncing = true;
      return false;
    }
    void Synced() override {
      std::this_thread::sleep_for(std::chrono::milliseconds(1500));
      ++synced;
      syncing = false;
    }
    std::atomic<bool> syncing{false};
    std::atomic<int> synced{0};
  } slow;
  CVarBase builder;
  builder.SetFileName(path);
  builder.SetFileTrace(&slow);
  std::atomic<bool> built{false};
  bool buildOk = false;
  std::thread build([&] {
    buildOk = builder.BuildBlockTable();
    built = true;
  });
  while (!slow.syncing && !built) std::this_thread::sleep_for(std::chrono::milliseconds(1));

  // Another program walks, loads and inserts while the build syncs.
  CVarBase other;
  other.SetFileName(path);
  GivenUpLocks givenUp;
  other.SetFileTrace(&givenUp);
  EndUserAction();
  const auto [values, whole] = WalkValues(other);
  TextRecord loaded(&other);
  const bool load = other.LoadRecord(loaded, 5);
  TextRecord inserted(&other);
  inserted.SetImageLength(20);
  inserted.value = kRecords;
  const bool insert = other.InsertRecord(inserted);
  const bool duringBuild = !built;
  other.SetFileTrace(nullptr);
  build.join();
  builder.SetFileTrace(nullptr);

  EXPECT_TRUE(buildOk);
  EXPECT_TRUE(duringBuild) << "another program's reads waited for the build's syncs";
  EXPECT_EQ(givenUp.waits, std::vector<int>{});
  EXPECT_FALSE(UserActionWaited());
  EXPECT_TRUE(whole);
  // Record 5 (value 4) grew to value 10, which record 11 holds as well.
  EXPECT_EQ(values.size(), static_cast<size_t>(kRecords - 1));
  EXPECT_FALSE(values.count(4)) << "the older copy is shown";
  EXPECT_TRUE(load);
  EXPECT_EQ(loaded.value, 10);
  EXPECT_TRUE(insert);
  // The older copy is gone and the zeros reached the disk.
  EXPECT_GE(slow.synced.load(), 1);
  EXPECT_EQ(WholeCopies(path, 5), 1);
  EXPECT_EQ(ValuesAfterReopen(path, 5), std::vector<int>{10});
  ExpectNoDamage(path);
  EXPECT_TRUE(ui.MessageTexts().empty());
}

}  // namespace data::test
