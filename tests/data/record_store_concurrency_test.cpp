// Two processes on one book, and the byte-range locks between them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <thread>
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

TEST(RecordStoreConcurrencyTest, BusyHeaderLockMakesInsertFailAfterWaiting) {
  const std::string path = BookPath("busy.tdr");
  std::remove(path.c_str());
  CVarBase store;
  store.SetFileName(path);
  ASSERT_TRUE(store.CreateBook());
  FakeUserInterface ui;
  GivenUpLocks trace;
  store.SetFileTrace(&trace);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    TextRecord r(&store);
    r.SetImageLength(20);
    const int holder = ::open(path.c_str(), O_RDWR);
    ASSERT_EQ(platform::TryLockFileRange(holder, 0, 256), 0);
    trace.waits.clear();
    // The first insert waits for the lock (a second at most); while the
    // other holder keeps it, the next is refused without a wait.
    EXPECT_FALSE(store.InsertRecord(r));
    EXPECT_EQ(store.LastError(), CVarBase::Error::kLockBusy);
    EXPECT_FALSE(store.InsertRecord(r));
    EXPECT_EQ(trace.waits, (std::vector<int>{1000, 0}));
    EXPECT_TRUE(ui.fileErrors.empty());
    ::close(holder);
    // Once the lock is had again, the next busy one is waited for again.
    EXPECT_TRUE(store.InsertRecord(r));
  }
  store.SetFileTrace(nullptr);
}

TEST(RecordStoreConcurrencyTest, EditOfACopyLeftByAKilledGrowIsAConflict) {
  // Regression: program A was killed in a grow after writing the record's
  // new copy and before clearing its old place. Program B, whose tables
  // were older, loaded the old copy, rewrote it in place and was told
  // done; the next open kept A's copy as the newer one and zeroed B's edit.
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
  TextRecord seen(&b);
  ASSERT_TRUE(b.LoadRecord(seen, id));  // B's tables know block 1

  // A: the grow's second write clears the old place; A dies before it.
  ASSERT_TRUE(GrowAndDieBeforeClearing(path, id)) << "A did not die in its grow";

  TextRecord edit(&b);
  ASSERT_TRUE(b.LoadRecord(edit, id));
  ASSERT_EQ(edit.GetFirstBlock(), 1) << "B's old tables name the old copy";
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

// Fills a fresh book at `path` with `count` records of values 0 .. count-1.
void FillBook(const std::string& path, int count) {
  std::remove(path.c_str());
  CVarBase store;
  store.SetFileName(path);
  ASSERT_TRUE(store.CreateBook());
  StoreOperation fill(store);
  for (int v = 0; v < count; ++v) {
    TextRecord r(&store);
    r.SetImageLength(20);
    r.value = v;
    ASSERT_TRUE(store.InsertRecord(r));
  }
}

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
  {
    // Held past the operation's five seconds: the walk is cut, the user is
    // told once, and a second walk of the same operation is refused at
    // once without a second message.
    taldor::test::ForeignLock lock(path, 256);
    ASSERT_TRUE(lock.Locked());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(WalkValues(store).second);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(4900));
    EXPECT_FALSE(WalkValues(store).second);
    EXPECT_EQ(ui.MessageTexts().size(), 1u);
    EXPECT_TRUE(ui.Showed(kBookHeldWalkMessage));
  }
  // Once the other program let go, the book reads whole again.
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
  reader.lock->Release();
  // The leftover is not the record: walks and loads give the grown copy.
  int copies = 0;
  TextRecord walk(&b);
  while (walk.ReadNext()) {
    ++copies;
    EXPECT_EQ(walk.value, 10);
  }
  EXPECT_EQ(copies, 1);
  TextRecord edit(&b);
  ASSERT_TRUE(b.LoadRecord(edit, id));
  EXPECT_EQ(edit.value, 10);
  // Shrunk back to the leftover's block count while the leftover's block
  // is read again, the edit waits until the leftover is gone.
  taldor::test::ForeignLock again(path, 256, 256);
  ASSERT_TRUE(again.Locked());
  edit.SetImageLength(20);
  edit.value = 2;
  EXPECT_FALSE(b.UpdateRecord(edit));
  EXPECT_EQ(b.LastError(), CVarBase::Error::kLockBusy);
  again.Release();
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
