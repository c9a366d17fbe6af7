// Crafted and damaged books, stale windows and stale objects: the store
// never returns a phantom, half or foreign record, never loses one and never
// overwrites a record's newer copy.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tests/data/store_test_support.h"

namespace data::test {
namespace {

// How often the store told that the book is damaged.
int g_damageReports = 0;
void CountDamageReport(const std::string&) { ++g_damageReports; }

class RecordStoreDamageTest : public ::testing::Test {
 public:
  void SetUp() override {
    path_ = BookPath(::testing::UnitTest::GetInstance()->current_test_info()->name() +
                     std::string(".tdr"));
    Fresh();
  }
  void Fresh() {
    std::remove(path_.c_str());
    store_.SetFileName(path_);
    store_.SetDamageObserver(CountDamageReport);
    g_damageReports = 0;
    ASSERT_TRUE(store_.CreateBook());
  }
  TextRecord Insert(size_t length, int32_t value, int32_t type = kTypeBooking) {
    TextRecord r(&store_, type);
    r.SetImageLength(length);
    r.value = value;
    EXPECT_TRUE(store_.InsertRecord(r));
    return r;
  }
  // "value@block" of every booking in walk order, then how the walk ended.
  std::string Walk(CVarBase& store) {
    TextRecord r(&store);
    std::string out;
    while (r.ReadNext()) {
      out += std::to_string(r.value) + "@" + std::to_string(r.GetFirstBlock()) + " ";
      // A half record would not have the text it was stored with.
      if (r.text != std::string(r.text.size(), 'x')) out += "(half) ";
    }
    const char* ends[] = {"complete", "damaged", "failed"};
    return out + ends[static_cast<int>(r.LastWalkEnd())];
  }
  std::string Walk() { return Walk(store_); }
  std::string Load(int32_t id) {
    TextRecord r(&store_);
    if (!store_.LoadRecord(r, id)) return "missing";
    return std::to_string(r.value) + "@" + std::to_string(r.GetFirstBlock());
  }
  std::vector<uint8_t> Bytes() const { return ReadFileBytes(path_); }
  // Another store (another program's view of the book) rewrites record
  // `id` as `length` bytes with `value`; where its copy starts, or 0.
  int32_t RewriteInOtherStore(int32_t id, size_t length, int32_t value) {
    CVarBase other;
    other.SetFileName(path_);
    TextRecord r(&other);
    if (!other.LoadRecord(r, id)) return 0;
    r.SetImageLength(length);
    r.value = value;
    return other.UpdateRecord(r) ? r.GetFirstBlock() : 0;
  }
  void Patch(int block, size_t offset, std::vector<uint8_t> bytes) {
    auto file = Bytes();
    for (size_t i = 0; i < bytes.size(); ++i) file[block * kBlockSize + offset + i] = bytes[i];
    WriteFileBytes(path_, file);
  }
  // Copies `count` blocks from `from` to `to` (the file grows as needed).
  void CopyBlocks(int from, int to, int count) {
    auto file = Bytes();
    if (file.size() < (to + count) * kBlockSize) file.resize((to + count) * kBlockSize, 0);
    std::copy_n(file.begin() + from * kBlockSize, count * kBlockSize,
                file.begin() + to * kBlockSize);
    WriteFileBytes(path_, file);
  }
  bool BlocksAreZero(int first, int count) const {
    const auto file = Bytes();
    for (size_t i = first * kBlockSize; i < (first + count) * kBlockSize; ++i)
      if (file[i] != 0) return false;
    return true;
  }

  FakeUserInterface ui_;
  std::string path_;
  CVarBase store_;
};

TEST_F(RecordStoreDamageTest, DamagedBlocksHideNoLaterRecord) {
  // Booking 1 at block 1, booking 2 in blocks 2..4, booking 3 at block 5.
  struct Case {
    const char* name;
    std::function<void(RecordStoreDamageTest&)> damage;
    const char* walk;
    const char* load2;
    const char* load3 = "3@5";
  } cases[] = {
      {"count 0", [](auto& t) { t.Patch(1, kCountByte, {0}); }, "2@2 3@5 damaged", "2@2"},
      {"count past the end", [](auto& t) { t.Patch(1, kCountByte, {200}); }, "2@2 3@5 damaged",
       "2@2"},
      {"count reaching into the next record", [](auto& t) { t.Patch(1, kCountByte, {2}); },
       "2@2 3@5 damaged", "2@2"},
      {"broken continuation", [](auto& t) { t.Patch(3, kIndexByte, {5}); }, "1@1 3@5 damaged",
       "missing"},
      {"continuation of another id", [](auto& t) { t.Patch(4, kIdOffset, {9}); }, "1@1 3@5 damaged",
       "missing"},
      {"stray continuation blocks", [](auto& t) { t.Patch(2, 0, std::vector<uint8_t>(8, 0)); },
       "1@1 3@5 damaged", "missing"},
      {"last record cut short", [](auto& t) { t.Patch(5, kCountByte, {2}); }, "1@1 2@2 damaged",
       "2@2", "missing"},
      {"in-use byte 2", [](auto& t) { t.Patch(1, kInUseByte, {2}); }, "2@2 3@5 damaged", "2@2"},
      {"nothing damaged", [](auto&) {}, "1@1 2@2 3@5 complete", "2@2"},
  };
  for (const auto& c : cases) {
    Fresh();
    Insert(20, 1);
    Insert(600, 2);
    Insert(20, 3);
    c.damage(*this);
    store_.SetFileName(path_);  // forget the tables of the previous case
    EXPECT_EQ(Walk(), c.walk) << c.name;
    EXPECT_EQ(Load(2), c.load2) << c.name;
    EXPECT_EQ(Load(3), c.load3) << c.name;
  }
}

TEST_F(RecordStoreDamageTest, DamagedBlocksAreNeitherReusedNorOverwritten) {
  Insert(20, 1);
  Insert(20, 2);
  Patch(1, kCountByte, {0});  // block 1 is in use but no record
  store_.SetFileName(path_);
  ASSERT_TRUE(store_.BuildBlockTable());
  EXPECT_EQ(store_.DamagedBlockCount(), 1);
  const auto before = Bytes();
  TextRecord r = Insert(20, 3);
  EXPECT_EQ(r.GetFirstBlock(), 3);
  const auto after = Bytes();
  EXPECT_TRUE(std::equal(before.begin() + kBlockSize, before.begin() + 3 * kBlockSize,
                         after.begin() + kBlockSize));
}

TEST_F(RecordStoreDamageTest, WalkChecksRecordsReadAgainAfterTheFileChanged) {
  // Regression: a record reaching past the cursor's window was read again
  // from its start block and joined whatever lay there by then (a phantom
  // booking with id 0, an account as a booking, half a booking).
  struct Case {
    const char* name;
    std::function<void(CVarBase&, TextRecord&)> change;
    const char* walk;
  } cases[] = {
      {"deleted",
       [](CVarBase& other, TextRecord& x) {
         x.SetInUse(false);
         ASSERT_TRUE(other.UpdateRecord(x));
       },
       "1@1 4@1026 complete"},
      {"an account in its place",
       [](CVarBase& other, TextRecord& x) {
         x.SetInUse(false);
         ASSERT_TRUE(other.UpdateRecord(x));
         TextRecord account(&other, kTypeAccount);
         account.SetImageLength(400);
         ASSERT_TRUE(other.InsertRecord(account));
         ASSERT_EQ(account.GetFirstBlock(), 1023);
       },
       "1@1 4@1026 complete"},
  };
  for (const auto& c : cases) {
    Fresh();
    {
      StoreOperation batch(store_);
      Insert(20, 1);                                               // block 1
      for (int i = 0; i < 1021; ++i) Insert(20, 0, kTypeAccount);  // 2..1022
      Insert(600, 3);                                              // 1023..1025
      Insert(20, 4);                                               // 1026
    }
    CVarBase other;  // a second store: another process's view of the book
    other.SetFileName(path_);
    TextRecord x(&other);
    ASSERT_TRUE(other.LoadRecord(x, 1023));  // booking 3
    ASSERT_EQ(x.GetFirstBlock(), 1023);

    TextRecord r(&store_);
    std::string out;
    ASSERT_TRUE(r.ReadNext());  // reads the window of blocks 1..1024
    out += std::to_string(r.value) + "@" + std::to_string(r.GetFirstBlock()) + " ";
    c.change(other, x);
    while (r.ReadNext())
      out += std::to_string(r.value) + "@" + std::to_string(r.GetFirstBlock()) + " ";
    out += r.LastWalkEnd() == TextRecord::WalkEnd::kComplete ? "complete" : "not complete";
    EXPECT_EQ(out, c.walk) << c.name;
  }
}

TEST_F(RecordStoreDamageTest, WalkSeesTheStoresOwnWritesInItsWindow) {
  // A record rewritten by the same store during the walk is returned as it
  // is now, not as the window read it.
  Insert(20, 1);
  TextRecord second = Insert(20, 2);
  TextRecord r(&store_);
  ASSERT_TRUE(r.ReadNext());
  second.value = 22;
  ASSERT_TRUE(store_.UpdateRecord(second));
  ASSERT_TRUE(r.ReadNext());
  EXPECT_EQ(r.value, 22);
  EXPECT_FALSE(r.ReadNext());
}

TEST_F(RecordStoreDamageTest, UpdateFromAStaleObjectIsAConflictAndChangesNothing) {
  // Regression: an object that still saw its record as one block at block
  // 2, while the record's newer copy started there with three blocks,
  // zeroed block 2 and reported success.
  Insert(20, 1);                    // block 1
  TextRecord r = Insert(20, 2);     // block 2
  TextRecord gap = Insert(400, 0);  // blocks 3..4
  Insert(20, 5);                    // block 5
  TextRecord stale = r;
  gap.SetInUse(false);
  ASSERT_TRUE(store_.UpdateRecord(gap));
  // Another writer rewrote the record as three blocks in its place.
  ASSERT_EQ(RewriteInOtherStore(r.GetRecordId(), 600, 22), 6);
  CopyBlocks(6, 2, 3);
  Patch(6, 0, std::vector<uint8_t>(3 * kBlockSize, 0));
  const auto before = Bytes();

  struct Case {
    const char* name;
    bool deleteIt;
  } cases[] = {{"update", false}, {"delete", true}};
  for (const auto& c : cases) {
    TextRecord attempt = stale;
    attempt.value = 9;
    attempt.SetInUse(!c.deleteIt);
    EXPECT_FALSE(store_.UpdateRecord(attempt)) << c.name;
    EXPECT_EQ(store_.LastError(), CVarBase::Error::kConflict) << c.name;
    EXPECT_EQ(Bytes(), before) << c.name;
  }
  EXPECT_EQ(Walk(), "1@1 22@2 5@5 complete");
  // After a reload the update goes through.
  TextRecord reloaded(&store_);
  ASSERT_TRUE(store_.LoadRecord(reloaded, r.GetRecordId()));
  reloaded.value = 23;
  EXPECT_TRUE(store_.UpdateRecord(reloaded));
  EXPECT_EQ(Walk(), "1@1 23@2 5@5 complete");
}

TEST_F(RecordStoreDamageTest, LeftoverCopyIsClearedAndNeverComesBack) {
  // Regression: a grow killed between writing the new place and clearing
  // the old one left two copies; deleting the record brought the other
  // copy back. The copy in the higher blocks is the newer one.
  Insert(20, 1);                  // block 1
  TextRecord r = Insert(600, 2);  // blocks 2..4
  Insert(20, 3);                  // block 5
  // Another store grows the record into blocks 6..9; the old place comes
  // back as the kill left it.
  const auto before = Bytes();
  ASSERT_EQ(RewriteInOtherStore(r.GetRecordId(), 900, 22), 6);
  auto file = Bytes();
  std::copy_n(before.begin() + 2 * kBlockSize, 3 * kBlockSize, file.begin() + 2 * kBlockSize);
  WriteFileBytes(path_, file);
  store_.SetFileName(path_);

  EXPECT_EQ(Load(r.GetRecordId()), "22@6");
  EXPECT_TRUE(BlocksAreZero(2, 3));
  EXPECT_EQ(Walk(), "1@1 3@5 22@6 complete");

  // An object of the old copy cannot write over the newer one.
  TextRecord stale = r;
  stale.value = 9;
  EXPECT_FALSE(store_.UpdateRecord(stale));
  EXPECT_EQ(store_.LastError(), CVarBase::Error::kConflict);

  TextRecord current(&store_);
  ASSERT_TRUE(store_.LoadRecord(current, r.GetRecordId()));
  current.SetInUse(false);
  ASSERT_TRUE(store_.UpdateRecord(current));
  EXPECT_EQ(Load(r.GetRecordId()), "missing");
  EXPECT_EQ(Walk(), "1@1 3@5 complete");
}

TEST_F(RecordStoreDamageTest, LowNextIdInTheHeaderGivesNoIdTwice) {
  // Guards against an id given twice by a damaged header whose counter
  // names a stored id, the highest one too: after reopening, the table
  // build would take the two records for copies and drop one.
  for (const uint8_t next : {2, 3}) {
    Fresh();
    Insert(20, 1);
    Insert(20, 2);
    Insert(20, 3);
    Patch(0, kHeaderNextIdOffset, {next, 0, 0, 0});
    store_.SetFileName(path_);
    TextRecord r = Insert(20, 4);
    EXPECT_EQ(r.GetRecordId(), 4) << "next id " << int{next};
    EXPECT_EQ(GetInt32(Bytes().data() + kHeaderNextIdOffset), 5) << "next id " << int{next};
    store_.SetFileName(path_);  // reopened
    EXPECT_EQ(Load(2), "2@2") << "next id " << int{next};
    EXPECT_EQ(Load(3), "3@3") << "next id " << int{next};
    EXPECT_EQ(Load(4), "4@4") << "next id " << int{next};
    EXPECT_EQ(Walk(), "1@1 2@2 3@3 4@4 complete") << "next id " << int{next};
  }
}

TEST_F(RecordStoreDamageTest, IdClashBetweenTypesKeepsBothRecords) {
  // Regression: one damaged id field gave an account the id of a booking;
  // the table build took them for two copies of one record and zeroed the
  // lower one, an intact record of the other type.
  struct Case {
    const char* name;
    int block;  // the record whose id field is damaged
    int32_t id;
  } cases[] = {{"an account takes a later booking's id", 2, 3},
               {"a booking takes an earlier account's id", 3, 2}};
  for (const auto& c : cases) {
    Fresh();
    Insert(20, 1);                // booking 1 at block 1
    Insert(20, 2, kTypeAccount);  // account 2 at block 2
    Insert(20, 3);                // booking 3 at block 3
    auto file = Bytes();
    PutInt32(file.data() + c.block * kBlockSize + kIdOffset, c.id);
    WriteFileBytes(path_, file);
    store_.SetFileName(path_);
    ASSERT_TRUE(store_.BuildBlockTable()) << c.name;
    EXPECT_EQ(store_.IdClashCount(), 1) << c.name;
    EXPECT_EQ(Bytes(), file) << c.name << ": nothing zeroed";
    EXPECT_EQ(g_damageReports, 1) << c.name << ": the user is told";

    TextRecord account(&store_, kTypeAccount);
    ASSERT_TRUE(store_.LoadRecord(account, c.id)) << c.name;
    EXPECT_EQ(account.value, 2) << c.name;
    TextRecord booking(&store_);
    ASSERT_TRUE(store_.LoadRecord(booking, c.id)) << c.name;
    EXPECT_EQ(booking.value, 3) << c.name;
    // A walk of both types returns both, and either can still be changed.
    TextRecord walkBooking(&store_);
    TextRecord walkAccount(&store_, kTypeAccount);
    std::string walked;
    while (CVarData* r = walkBooking.ReadNextWith(walkAccount))
      walked += std::to_string(static_cast<TextRecord*>(r)->value) + " ";
    EXPECT_EQ(walked, "1 2 3 ") << c.name;
    account.value = 22;
    account.SetImageLength(600);
    ASSERT_TRUE(store_.UpdateRecord(account)) << c.name;
    booking.value = 33;
    ASSERT_TRUE(store_.UpdateRecord(booking)) << c.name;
    store_.SetFileName(path_);
    EXPECT_EQ(Walk(), "1@1 33@3 complete") << c.name;
    TextRecord reloaded(&store_, kTypeAccount);
    ASSERT_TRUE(store_.LoadRecord(reloaded, account.GetRecordId())) << c.name;
    EXPECT_EQ(reloaded.value, 22) << c.name;
  }
}

TEST_F(RecordStoreDamageTest, TwoCopiesOfOneBlockCountAreDamageAndBothKept) {
  // Regression: a booking whose id field was damaged into the id of
  // another booking of its size was taken for that booking's leftover
  // copy, and opening the book zeroed the intact booking without a word.
  // A grow's leftover always has fewer blocks than the grown record.
  struct Case {
    const char* name;
    size_t length;  // of both bookings
    int second;     // first block of the damaged one
  } cases[] = {{"one block each", 20, 2}, {"three blocks each", 600, 4}};
  for (const auto& c : cases) {
    Fresh();
    TextRecord first = Insert(c.length, 1);
    Insert(c.length, 2);
    Insert(20, 3);
    auto file = Bytes();
    const int count = static_cast<int>(BlocksForImage(c.length));
    for (int k = c.second; k < c.second + count; ++k)
      PutInt32(file.data() + k * kBlockSize + kIdOffset, first.GetRecordId());
    WriteFileBytes(path_, file);
    store_.SetFileName(path_);
    ASSERT_TRUE(store_.BuildBlockTable()) << c.name;
    EXPECT_EQ(store_.DuplicateCopyCount(), 1) << c.name;
    EXPECT_EQ(Bytes(), file) << c.name << ": nothing zeroed";
    EXPECT_EQ(g_damageReports, 1) << c.name << ": the user is told";

    // Another block count would make one copy the other's leftover: the
    // next open would clear it. A rewrite in its size goes through.
    TextRecord r(&store_);
    ASSERT_TRUE(store_.LoadRecord(r, first.GetRecordId())) << c.name;
    for (const size_t length : {c.length + 600, size_t{5}}) {
      TextRecord resized = r;
      resized.SetImageLength(length);
      if (BlocksForImage(length) == static_cast<size_t>(count)) continue;
      EXPECT_FALSE(store_.UpdateRecord(resized)) << c.name << ", length " << length;
      EXPECT_EQ(store_.LastError(), CVarBase::Error::kDuplicate) << c.name;
    }
    r.value = 11;
    ASSERT_TRUE(store_.UpdateRecord(r)) << c.name;
    store_.SetFileName(path_);  // opened again
    ASSERT_TRUE(store_.BuildBlockTable()) << c.name;
    EXPECT_EQ(store_.DuplicateCopyCount(), 1) << c.name;
    EXPECT_FALSE(BlocksAreZero(1, count)) << c.name;
    EXPECT_FALSE(BlocksAreZero(c.second, count)) << c.name;
  }
}

TEST_F(RecordStoreDamageTest, LastBlockCutShortKeepsEveryWholeRecord) {
  // Regression: a crash that cut the file inside its last block left a
  // record whose lost bytes read as zeros: it was returned as a whole
  // record (half a booking), and as the newer copy of a grown record it
  // made the table build clear the intact older copy.
  struct Case {
    const char* name;
    bool grownCopy;    // the cut record is a grow's new place of record 2
    size_t keptBytes;  // of the last block
    const char* walk;
    int next;               // where the next record (value 9) goes
    const char* walkAfter;  // after it was written and the book reopened
  } cases[] = {
      {"last record cut in its payload", false, 100, "1@1 3@5", 2, "1@1 9@2 3@5"},
      {"last record cut in its block header", false, 3, "1@1 3@5", 2, "1@1 9@2 3@5"},
      {"grown copy cut in its payload", true, 100, "1@1 2@2 3@5", 9, "1@1 2@2 3@5 9@9"},
      {"grown copy cut in its block header", true, 5, "1@1 2@2 3@5", 9, "1@1 2@2 3@5 9@9"},
  };
  for (const auto& c : cases) {
    Fresh();
    Insert(20, 1);                  // block 1
    TextRecord r = Insert(600, 2);  // blocks 2..4
    Insert(20, 3);                  // block 5
    // Record 2 grew into blocks 6..8 (with its old place cleared, or, cut
    // short by the crash, not yet), and the file ends inside block 8.
    CopyBlocks(2, 6, 3);
    if (!c.grownCopy) Patch(2, 0, std::vector<uint8_t>(3 * kBlockSize, 0));
    const int end = 9;
    auto file = Bytes();
    file.resize((end - 1) * kBlockSize + c.keptBytes);
    WriteFileBytes(path_, file);
    store_.SetFileName(path_);
    const std::string load2 = c.grownCopy ? "2@2" : "missing";
    EXPECT_EQ(Walk(), std::string(c.walk) + " damaged") << c.name;
    EXPECT_EQ(Load(r.GetRecordId()), load2) << c.name;
    if (c.grownCopy) EXPECT_FALSE(BlocksAreZero(2, 3)) << c.name << ": older copy kept";

    TextRecord next = Insert(20, 9);
    EXPECT_EQ(next.GetFirstBlock(), c.next) << c.name;
    store_.SetFileName(path_);  // reopened
    EXPECT_EQ(Walk(), std::string(c.walkAfter) + " damaged") << c.name;
    EXPECT_EQ(Load(r.GetRecordId()), load2) << c.name;
    EXPECT_EQ(Load(next.GetRecordId()), "9@" + std::to_string(c.next)) << c.name;
  }
}

TEST_F(RecordStoreDamageTest, FilesThatAreNoBookAreNeverWritten) {
  // Regression: any file starting with 01 00 00 00 was taken for a book.
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"text after the marker",
       [] {
         std::vector<uint8_t> b = {1, 0, 0, 0};
         for (char ch : std::string("Einkaufsliste: Brot, Milch, Kaffee\n")) b.push_back(ch);
         b.resize(512, 'a');
         return b;
       }()},
      {"next id 0",
       [] {
         std::vector<uint8_t> b(512, 0);
         b[0] = 1;
         return b;
       }()},
      {"shorter than a header", {1, 0, 0, 0, 1, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    const std::string path = BookPath("nobook.bin");
    WriteFileBytes(path, c.bytes);
    CVarBase store;
    store.SetFileName(path);
    TextRecord r(&store);
    r.SetImageLength(20);
    EXPECT_FALSE(store.Open()) << c.name;
    EXPECT_EQ(store.LastError(), CVarBase::Error::kNotABook) << c.name;
    EXPECT_FALSE(store.InsertRecord(r)) << c.name;
    EXPECT_FALSE(r.ReadNext()) << c.name;
    EXPECT_EQ(ReadFileBytes(path), c.bytes) << c.name;
  }
}

TEST_F(RecordStoreDamageTest, LoadFindsARecordAnotherStoreMoved) {
  Insert(20, 1);
  TextRecord r = Insert(20, 2);
  Insert(20, 3);
  ASSERT_EQ(Load(r.GetRecordId()), "2@2");  // the tables know block 2
  ASSERT_EQ(RewriteInOtherStore(r.GetRecordId(), 600, 22), 4);
  EXPECT_EQ(Load(r.GetRecordId()), "22@4");
}

TEST_F(RecordStoreDamageTest, OneSyncPerFinishedOperation) {
  const int start = store_.SyncCount();
  Insert(20, 1);
  EXPECT_EQ(store_.SyncCount(), start + 1);
  {
    StoreOperation import(store_);
    for (int i = 0; i < 1000; ++i) Insert(20, i);
    EXPECT_EQ(store_.SyncCount(), start + 1);
    EXPECT_TRUE(import.Finish());
  }
  EXPECT_EQ(store_.SyncCount(), start + 2);
  TextRecord r(&store_);
  while (r.ReadNext()) {
    r.value += 1;
    ASSERT_TRUE(store_.UpdateRecord(r));
  }
  EXPECT_EQ(store_.SyncCount(), start + 3);  // the updates of one walk
  Walk();
  EXPECT_EQ(store_.SyncCount(), start + 3);  // reading syncs nothing
}

}  // namespace
}  // namespace data::test
