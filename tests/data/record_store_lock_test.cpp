// The record's own lock between programs that save one record: who holds a
// record while the zeros over its older copy or its rewrite reach the disk,
// when a store syncs before it rewrites a record in place, and which older
// copies a store may still clear.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <latch>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "data/store_write_check.h"
#include "tests/data/store_test_support.h"
#include "tests/support/foreign_lock.h"

namespace data::test {
namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

// Another program rewrites record `id` of the book at `path` in place with
// `value` (its write is synced when it ends).
bool RewriteInAnotherStore(const std::string& path, int32_t id, int32_t value) {
  CVarBase other;
  other.SetFileName(path);
  TextRecord r(&other);
  if (!other.LoadRecord(r, id)) return false;
  r.value = value;
  return other.UpdateRecord(r);
}

// True when block `block` of the book at `path` is in use.
bool BlockInUse(const std::string& path, int32_t block) {
  return ReadFileBytes(path)[static_cast<size_t>(block) * kBlockSize + kInUseByte] != 0;
}

// Fills a book of 20 records at `path` and grows record `id` of `grower` to
// three blocks (value 700) while another program reads its old place from
// the grow's sync on, then lets that program go: the older copy stays,
// noted by the grower.
void GrowAndLeaveOlderCopy(const std::string& path, CVarBase& grower, int32_t id) {
  ASSERT_NO_FATAL_FAILURE(FillBook(path, 20));
  grower.SetFileName(path);
  TextRecord record(&grower);
  ASSERT_TRUE(grower.LoadRecord(record, id));
  HoldAtFirstSync reader(path, id);
  ASSERT_NO_FATAL_FAILURE(GrowWithHoldAtSync(grower, record, reader, 700, 700));
  reader.lock->Release();
  ASSERT_TRUE(BlockInUse(path, id)) << "the older copy was cleared";
  EndUserAction();
}

// A flag that one thread raises and another waits for.
class Flag {
 public:
  void Raise() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      raised_ = true;
    }
    changed_.notify_all();
  }
  // True when the flag is raised within `ms` milliseconds.
  bool WaitFor(int ms) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, milliseconds(ms), [this] { return raised_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool raised_ = false;
};

// Runs `atFirstSync` when the store it is set on has made its first sync,
// and `atFirstLockGivenUp` when it first gave up waiting for a range.
struct FirstHooks : CVarBase::FileTrace {
  void Write(uint64_t, const uint8_t*, size_t) override {}
  void Synced() override {
    if (auto hook = std::exchange(atFirstSync, nullptr)) hook();
  }
  void LockGivenUp(uint64_t, uint64_t, int) override {
    if (auto hook = std::exchange(atFirstLockGivenUp, nullptr)) hook();
  }
  std::function<void()> atFirstSync;
  std::function<void()> atFirstLockGivenUp;
};

// A store's writes ('W', 'Z' for zeros) and syncs ('S', 'F' for one made to
// fail) in their order. `beforeSync` runs before each sync with its number
// (from 1) and whether zeros were written since the last sync that worked;
// true makes that sync fail.
struct SyncScript : CVarBase::FileTrace {
  struct Event {
    char kind;
    uint64_t offset;
  };
  void Write(uint64_t offset, const uint8_t* bytes, size_t length) override {
    const bool zeros = std::all_of(bytes, bytes + length, [](uint8_t b) { return b == 0; });
    zerosPending = zerosPending || zeros;
    events.push_back({zeros ? 'Z' : 'W', offset});
  }
  void Synced() override {
    zerosPending = false;
    events.push_back({'S', 0});
  }
  bool FailSync() override {
    ++syncs;
    const bool fail = beforeSync && beforeSync(syncs, zerosPending);
    if (fail) events.push_back({'F', 0});
    return fail;
  }
  // The kinds of the events from `from` on.
  std::string Kinds(size_t from = 0) const {
    std::string kinds;
    for (size_t i = from; i < events.size(); ++i) kinds += events[i].kind;
    return kinds;
  }
  // True when a sync came between event `from` and the first write at
  // `offset` after it.
  bool SyncedBeforeWriteAt(uint64_t offset, size_t from) const {
    bool synced = false;
    for (size_t i = from; i < events.size(); ++i) {
      if (events[i].kind == 'S') synced = true;
      if (events[i].kind == 'W' && events[i].offset == offset) return synced;
    }
    return false;
  }

  std::vector<Event> events;
  std::function<bool(int number, bool zerosPending)> beforeSync;
  int syncs = 0;
  bool zerosPending = false;
};

// Another program's save of record `id` of the book at `path`: the record
// is loaded on the calling thread (Load) and saved on a thread of its own
// (Start), and the save tells whether it waited for the record's lock.
class OtherSave : public CVarBase::FileTrace {
 public:
  OtherSave(const std::string& path, int32_t id) : id_(id), record_(&store_) {
    store_.SetFileName(path);
    store_.SetFileTrace(this);
  }
  ~OtherSave() override {
    Join();
    store_.SetFileTrace(nullptr);
  }
  OtherSave(const OtherSave&) = delete;
  OtherSave& operator=(const OtherSave&) = delete;

  bool Load() { return store_.LoadRecord(record_, id_); }
  // Saves the loaded record with `value`, grown to an image of `length`
  // bytes when it is not 0.
  void Start(int32_t value, size_t length = 0) {
    thread_ = std::thread([this, value, length] {
      if (length > 0) record_.SetImageLength(length);
      record_.value = value;
      saved_ = store_.UpdateRecord(record_);
      error_ = store_.LastError();
      {
        std::lock_guard<std::mutex> lock(mutex_);
        ended_ = true;
      }
      changed_.notify_all();
    });
  }
  // Waits `ms` milliseconds at most until the save waits for the record's
  // lock, which another store holds, or ends; true when it waits and has
  // not ended.
  bool WaitsForTheRecord(int ms) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait_for(lock, milliseconds(ms), [this] { return waited_ || ended_; });
    return waited_ && !ended_;
  }
  void Join() {
    if (thread_.joinable()) thread_.join();
  }
  // After Join.
  bool Saved() const { return saved_; }
  CVarBase::Error Error() const { return error_; }

  // Runs on the save's thread once its first sync is done (a grow's new
  // copy is on the disk, its old place not cleared yet).
  std::function<void()> atFirstSync;

  void Write(uint64_t, const uint8_t*, size_t) override {}
  void Synced() override {
    if (auto hook = std::exchange(atFirstSync, nullptr)) hook();
  }
  void LockGivenUp(uint64_t offset, uint64_t, int) override {
    if (offset != CVarBase::kRecordLockOffset + static_cast<uint64_t>(id_)) return;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      waited_ = true;
    }
    changed_.notify_all();
  }

 private:
  int32_t id_;
  CVarBase store_;
  TextRecord record_;
  std::thread thread_;
  bool saved_ = false;
  CVarBase::Error error_ = CVarBase::Error::kNone;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool waited_ = false;
  bool ended_ = false;
};

// A store on a fresh book of ten records, with record 3 loaded and its
// writes and syncs traced.
struct TracedStore {
  ~TracedStore() { store.SetFileTrace(nullptr); }
  void Open(const std::string& path) {
    FillBook(path, 10);
    EndUserAction();
    store.SetFileName(path);
    ASSERT_TRUE(store.LoadRecord(record, 3));
    store.SetFileTrace(&script);
  }
  // True when the store synced between event `mark` and its next write of
  // the record.
  bool SyncedBeforeRewrite(size_t mark) const {
    return script.SyncedBeforeWriteAt(static_cast<uint64_t>(record.GetFirstBlock()) * kBlockSize,
                                      mark);
  }

  CVarBase store;
  TextRecord record{&store};
  SyncScript script;
};

// A fresh action and a book path named after the running test.
class RecordLockTest : public ::testing::Test {
 protected:
  void SetUp() override { EndUserAction(); }

  FakeUserInterface ui_;
  const std::string path_ = BookPath(
      std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".tdr");
};

}  // namespace

TEST_F(RecordLockTest, ADeleteHoldsItsRecordThroughItsSyncBeforeTheRewrite) {
  // Program B deletes a booking after another program wrote to the book,
  // so it syncs before it writes the zeros. Program A, which loaded the
  // booking before, grows it from that sync on; a walk of a third program
  // holds the booking's block for a moment once B's sync is done. A waits
  // for B and is refused: the booking stays deleted, never back as A's
  // grown copy.
  FillBook(path_, 10);
  constexpr int32_t kId = 5;
  CVarBase b;
  b.SetFileName(path_);
  TextRecord booking(&b);
  ASSERT_TRUE(b.LoadRecord(booking, kId));
  Flag grown;
  Flag deleteEnded;
  OtherSave grow(path_, kId);
  ASSERT_TRUE(grow.Load());
  grow.atFirstSync = [&] {
    grown.Raise();
    deleteEnded.WaitFor(3000);
  };
  ASSERT_TRUE(RewriteInAnotherStore(path_, 1, 100));

  std::unique_ptr<taldor::test::ForeignLock> walk;
  FirstHooks hooks;
  hooks.atFirstSync = [&] {
    walk = std::make_unique<taldor::test::ForeignLock>(path_, kId * kBlockSize, kBlockSize);
    grow.Start(700, 700);
  };
  hooks.atFirstLockGivenUp = [&] {
    walk->Release();
    // A grow that got the booking now writes its new copy.
    grown.WaitFor(500);
  };
  b.SetFileTrace(&hooks);
  booking.SetInUse(false);
  const bool deleted = b.UpdateRecord(booking);
  b.SetFileTrace(nullptr);
  deleteEnded.Raise();
  grow.Join();
  ASSERT_TRUE(walk && walk->Locked());
  EXPECT_TRUE(hooks.atFirstLockGivenUp == nullptr) << "the delete did not meet the walk";
  EXPECT_TRUE(deleted);
  EXPECT_FALSE(grow.Saved()) << "both the delete and the grow were reported done";
  EXPECT_EQ(ValuesAfterReopen(path_, kId), std::vector<int>{});
  EXPECT_TRUE(ui_.MessageTexts().empty());
}

TEST_F(RecordLockTest, ARecordStaysHeldUntilTheZerosOverItsOlderCopyAreOnTheDisk) {
  // The zeros over a record's older copy are written, and the clearing
  // store's sync is held up: another program's save of the record waits
  // for the record's lock until that sync is done. It then saves the grown
  // record it loaded meanwhile; one loaded before the grow (while another
  // program's table build holds the header, nothing can be loaded) is
  // refused as a conflict.
  enum class Clear { kByTheGrow, kAtTheOpen, kByATableBuild };
  const std::pair<Clear, const char*> clears[] = {
      {Clear::kByTheGrow, "the grow's clear of its old place, synced at the operation's end"},
      {Clear::kAtTheOpen, "a noted older copy cleared when the grower next opens the book"},
      {Clear::kByATableBuild, "an older copy cleared by another program's table build"}};
  constexpr int32_t kId = 5;
  for (const auto& [clear, what] : clears) {
    SCOPED_TRACE(what);
    FillBook(path_, 20);
    EndUserAction();
    const bool loadedBefore = clear == Clear::kByATableBuild;
    OtherSave save(path_, kId);
    if (loadedBefore) ASSERT_TRUE(save.Load());
    bool probed = false;
    bool waited = false;
    SyncScript script;
    script.beforeSync = [&](int, bool zerosPending) {
      if (!zerosPending || probed) return false;
      probed = true;
      if (!loadedBefore) EXPECT_TRUE(save.Load());
      save.Start(900);
      waited = save.WaitsForTheRecord(3000);
      return false;
    };
    CVarBase grower;
    grower.SetFileName(path_);
    TextRecord record(&grower);
    ASSERT_TRUE(grower.LoadRecord(record, kId));
    CVarBase builder;
    builder.SetFileName(path_);
    if (clear == Clear::kByTheGrow) {
      grower.SetFileTrace(&script);
      StoreOperation operation(grower);
      record.SetImageLength(700);
      record.value = 700;
      EXPECT_TRUE(grower.UpdateRecord(record));
      EXPECT_TRUE(operation.Finish());
    } else {
      HoldAtFirstSync reader(path_, kId);
      ASSERT_NO_FATAL_FAILURE(GrowWithHoldAtSync(grower, record, reader, 700, 700));
      reader.lock->Release();
      EndUserAction();
      if (clear == Clear::kAtTheOpen) {
        grower.SetFileTrace(&script);
        StoreOperation operation(grower);
      } else {
        builder.SetFileTrace(&script);
        EXPECT_TRUE(builder.BuildBlockTable());
      }
    }
    grower.SetFileTrace(nullptr);
    builder.SetFileTrace(nullptr);
    save.Join();
    ASSERT_TRUE(probed) << "no zeros were written";
    EXPECT_TRUE(waited) << "the record was let go before its zeros were synced";
    EXPECT_FALSE(BlockInUse(path_, kId));
    if (loadedBefore) {
      EXPECT_FALSE(save.Saved());
      EXPECT_EQ(save.Error(), CVarBase::Error::kConflict);
      EXPECT_EQ(ValuesAfterReopen(path_, kId), std::vector<int>{700});
    } else {
      EXPECT_TRUE(save.Saved());
      EXPECT_EQ(ValuesAfterReopen(path_, kId), std::vector<int>{900});
    }
  }
  EXPECT_TRUE(ui_.MessageTexts().empty());
}

TEST_F(RecordLockTest, AWalkWhoseTableBuildClearedAnOlderCopyLetsItsRecordGoAtOnce) {
  // Another program grew a record while a third one read its old place,
  // which stayed behind. A walk's table build clears it; while the walk is
  // still open, another program's edit of the record is saved at once.
  constexpr int32_t kId = 5;
  CVarBase grower;
  ASSERT_NO_FATAL_FAILURE(GrowAndLeaveOlderCopy(path_, grower, kId));
  CVarBase walker;
  walker.SetFileName(path_);
  TextRecord walk(&walker);
  ASSERT_TRUE(walk.ReadNext());
  ASSERT_FALSE(BlockInUse(path_, kId)) << "the walk's table build did not clear the older copy";

  CVarBase editor;
  editor.SetFileName(path_);
  TextRecord edit(&editor);
  ASSERT_TRUE(editor.LoadRecord(edit, kId));
  EndUserAction();
  const auto start = Clock::now();
  edit.value = 701;
  EXPECT_TRUE(editor.UpdateRecord(edit));
  EXPECT_LT(Clock::now() - start, milliseconds(2000));
  EXPECT_FALSE(UserActionWaited());

  int walked = 1;
  while (walk.ReadNext()) ++walked;
  EXPECT_TRUE(WalkWasWhole(walk));
  EXPECT_EQ(walked, 20);
  EXPECT_EQ(ValuesAfterReopen(path_, kId), std::vector<int>{701});
  EXPECT_TRUE(ui_.MessageTexts().empty());
}

TEST_F(RecordLockTest, TwoProgramsThatWaitForEachOthersRecordBothEndAtOnce) {
  // In one operation each, program B grows record 2 and then saves record
  // 1, which it loaded before; program A grows record 1 after B's grow and
  // then saves record 2. Each holds its grown record until the zeros over
  // its old place are synced, and then waits for the other's record. The
  // one that waits lets go of its own first: A's save is done and B's,
  // of a record grown since it was loaded, is refused as a conflict, both
  // at once instead of after the action's wait.
  FillBook(path_, 10);
  Flag bGrew;
  std::latch bothGrew(2);
  struct Result {
    bool grown = false;
    bool saved = false;
    CVarBase::Error error = CVarBase::Error::kNone;
    bool synced = false;
  };
  // Grows record `own` (loaded after `beforeLoad`), and then saves `theirs`
  // with value 800 + `own`.
  const auto run = [&](CVarBase& store, int32_t own, TextRecord& theirs,
                       const std::function<void()>& beforeLoad, Result& result) {
    StoreOperation operation(store);
    beforeLoad();
    TextRecord mine(&store);
    if (store.LoadRecord(mine, own)) {
      mine.SetImageLength(700);
      mine.value = 700 + own;
      result.grown = store.UpdateRecord(mine);
    }
    if (own == 2) bGrew.Raise();
    bothGrew.arrive_and_wait();
    theirs.value = 800 + own;
    result.saved = store.UpdateRecord(theirs);
    result.error = store.LastError();
    result.synced = operation.Finish();
  };
  CVarBase a;
  a.SetFileName(path_);
  CVarBase b;
  b.SetFileName(path_);
  TextRecord aTheirs(&a);
  TextRecord bTheirs(&b);
  ASSERT_TRUE(b.LoadRecord(bTheirs, 1));
  Result aResult;
  Result bResult;
  std::thread programA([&] {
    run(
        a, 1, aTheirs, [&] { bGrew.WaitFor(5000) && a.LoadRecord(aTheirs, 2); }, aResult);
  });
  const auto start = Clock::now();
  run(
      b, 2, bTheirs, [] {}, bResult);
  programA.join();
  EXPECT_LT(Clock::now() - start, milliseconds(4000));
  EXPECT_TRUE(aResult.grown);
  EXPECT_TRUE(bResult.grown);
  EXPECT_TRUE(aResult.saved);
  EXPECT_FALSE(bResult.saved);
  EXPECT_EQ(bResult.error, CVarBase::Error::kConflict);
  EXPECT_TRUE(aResult.synced);
  EXPECT_TRUE(bResult.synced);
  EXPECT_EQ(ValuesAfterReopen(path_, 1), std::vector<int>{701});
  EXPECT_EQ(ValuesAfterReopen(path_, 2), std::vector<int>{801});
  EXPECT_TRUE(ui_.MessageTexts().empty());
}

TEST_F(RecordLockTest, ARewriteInPlaceSyncsFirstWhileAnotherProgramsWriteMayNotBeOnTheDisk) {
  // Another program wrote to the book since this store's last sync (zeros
  // of a program that may have been killed before its own sync), or a
  // sync of this store failed: the store syncs before it rewrites a record
  // in place, and holds the record's lock meanwhile, so another program's
  // save of the record waits.
  struct Case {
    const char* what;
    std::function<void(TracedStore&, std::unique_ptr<StoreOperation>&)> before;
    size_t fileErrors;
  };
  const Case cases[] = {
      {"another program's write, seen at an own insert earlier in the same operation",
       [&](TracedStore& traced, std::unique_ptr<StoreOperation>& operation) {
         operation = std::make_unique<StoreOperation>(traced.store);
         ASSERT_TRUE(RewriteInAnotherStore(path_, 9, 99));
         TextRecord fresh(&traced.store);
         fresh.SetImageLength(20);
         ASSERT_TRUE(traced.store.InsertRecord(fresh));
       },
       0},
      {"another program's write while the previous action's save synced",
       [&](TracedStore& traced, std::unique_ptr<StoreOperation>&) {
         TextRecord other(&traced.store);
         ASSERT_TRUE(traced.store.LoadRecord(other, 4));
         bool wrote = false;
         traced.script.beforeSync = [&](int, bool) {
           if (!wrote) wrote = RewriteInAnotherStore(path_, 9, 99);
           return false;
         };
         other.value = 40;
         ASSERT_TRUE(traced.store.UpdateRecord(other));
         ASSERT_TRUE(wrote);
       },
       0},
      {"the previous rewrite's sync failed after another program's write",
       [&](TracedStore& traced, std::unique_ptr<StoreOperation>&) {
         ASSERT_TRUE(RewriteInAnotherStore(path_, 9, 99));
         traced.script.beforeSync = [](int number, bool) { return number == 1; };
         traced.record.value = 31;
         EXPECT_FALSE(traced.store.UpdateRecord(traced.record));
       },
       1},
      {"the sync of the zeros over the grown record's old place failed",
       [&](TracedStore& traced, std::unique_ptr<StoreOperation>&) {
         traced.script.beforeSync = [](int number, bool) { return number == 2; };
         StoreOperation operation(traced.store);
         traced.record.SetImageLength(700);
         traced.record.value = 31;
         ASSERT_TRUE(traced.store.UpdateRecord(traced.record));
         EXPECT_FALSE(operation.Finish());
       },
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeUserInterface ui;
    TracedStore traced;
    ASSERT_NO_FATAL_FAILURE(traced.Open(path_));
    std::unique_ptr<StoreOperation> operation;
    ASSERT_NO_FATAL_FAILURE(c.before(traced, operation));
    ASSERT_EQ(ui.fileErrors.size(), c.fileErrors);

    // The record is saved again; another program's save of it begins at
    // the store's next sync.
    if (!operation) EndUserAction();
    OtherSave save(path_, 3);
    ASSERT_TRUE(save.Load());
    const size_t mark = traced.script.events.size();
    bool waited = false;
    traced.script.beforeSync = [&, first = traced.script.syncs + 1](int number, bool) {
      if (number == first) {
        save.Start(33);
        waited = save.WaitsForTheRecord(3000);
      }
      return false;
    };
    traced.record.value = 32;
    EXPECT_TRUE(traced.store.UpdateRecord(traced.record));
    if (operation) EXPECT_TRUE(operation->Finish());
    save.Join();
    EXPECT_TRUE(traced.SyncedBeforeRewrite(mark)) << traced.script.Kinds(mark);
    EXPECT_TRUE(waited) << "another program saved the record during the rewrite's sync";
    // Saved once the store let go, the other program's version is the
    // record's; refused as a conflict, the store's.
    EXPECT_EQ(ValuesAfterReopen(path_, 3), std::vector<int>{save.Saved() ? 33 : 32});
    EXPECT_EQ(ui.fileErrors.size(), c.fileErrors);
  }
}

TEST_F(RecordLockTest, AnUpdateSyncsTheKeptCopyBeforeItClearsAnOlderCopyAFailedSyncLeft) {
  // A table build finds a record's older copy, and its sync fails: the
  // kept copy may not be on the disk, so the older one stays noted. The
  // update of the record that then finds the older copy syncs before it
  // clears it, so a power cut never finds neither copy.
  enum class Route { kInTheTableBuildsOperation, kAfterTheOpensSyncsFailedToo };
  const std::pair<Route, const char*> routes[] = {
      {Route::kInTheTableBuildsOperation, "in the operation of the table build"},
      {Route::kAfterTheOpensSyncsFailedToo, "after the syncs of the next opens failed too"}};
  constexpr int32_t kId = 5;
  for (const auto& [route, what] : routes) {
    SCOPED_TRACE(what);
    FakeUserInterface ui;
    EndUserAction();
    CVarBase grower;
    ASSERT_NO_FATAL_FAILURE(GrowAndLeaveOlderCopy(path_, grower, kId));
    CVarBase store;
    store.SetFileName(path_);
    SyncScript script;
    const int failing = route == Route::kInTheTableBuildsOperation ? 1 : 3;
    script.beforeSync = [failing](int number, bool) { return number <= failing; };
    store.SetFileTrace(&script);
    std::unique_ptr<StoreOperation> operation;
    if (route == Route::kInTheTableBuildsOperation) {
      operation = std::make_unique<StoreOperation>(store);
    } else {
      ASSERT_TRUE(store.BuildBlockTable());
    }
    TextRecord record(&store);
    ASSERT_TRUE(store.LoadRecord(record, kId));
    EXPECT_EQ(record.value, 700);
    ASSERT_EQ(script.Kinds().find('Z'), std::string::npos)
        << "cleared after a failed sync: " << script.Kinds();
    record.value = 701;
    EXPECT_TRUE(store.UpdateRecord(record));
    if (operation) EXPECT_TRUE(operation->Finish());
    store.SetFileTrace(nullptr);
    const std::string kinds = script.Kinds();
    ASSERT_NE(kinds.find('Z'), std::string::npos) << kinds;
    EXPECT_LT(kinds.find('S'), kinds.find('Z')) << "the kept copy is synced first: " << kinds;
    EXPECT_EQ(ui.fileErrors.size(), static_cast<size_t>(failing));
    EXPECT_FALSE(BlockInUse(path_, kId));
    EXPECT_EQ(ValuesAfterReopen(path_, kId), std::vector<int>{701});
  }
}

TEST_F(RecordLockTest, ANotedOlderCopyWhosePlaceAnotherRecordTookIsNotCleared) {
  // The grower noted an older copy it could not clear. Another program
  // cleared it since and inserted a new booking into the freed block; the
  // grower's next operation leaves that booking alone.
  constexpr int32_t kId = 5;
  CVarBase grower;
  ASSERT_NO_FATAL_FAILURE(GrowAndLeaveOlderCopy(path_, grower, kId));
  CVarBase other;
  other.SetFileName(path_);
  TextRecord fresh(&other);
  fresh.SetImageLength(20);
  fresh.value = 4242;
  ASSERT_TRUE(other.InsertRecord(fresh));
  ASSERT_EQ(fresh.GetFirstBlock(), kId);

  TextRecord first(&grower);
  ASSERT_TRUE(grower.LoadRecord(first, 1));
  EXPECT_TRUE(BlockInUse(path_, kId)) << "another record's block was cleared";
  EXPECT_EQ(ValuesAfterReopen(path_, fresh.GetRecordId()), std::vector<int>{4242});
  EXPECT_EQ(ValuesAfterReopen(path_, kId), std::vector<int>{700});
  EXPECT_TRUE(ui_.MessageTexts().empty());
}

}  // namespace data::test
