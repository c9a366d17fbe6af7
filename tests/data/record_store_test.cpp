// The record store checked on the bytes of the book file.
#include "data/record_store.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <system_error>

#include "tests/data/store_test_support.h"
#include "tests/support/power_cut.h"

namespace data::test {
namespace {

namespace fs = std::filesystem;

// How many descriptors of this process have `path` open.
size_t OpenDescriptorsOn(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path target = std::filesystem::canonical(path, ec);
  size_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
    std::error_code linkError;
    if (std::filesystem::read_symlink(entry.path(), linkError) == target) ++count;
  }
  return count;
}

class RecordStoreTest : public OwnStoreTest {
 protected:
  std::vector<uint8_t> Bytes() const { return ReadFileBytes(path_); }
  std::vector<uint8_t> Block(int k) const {
    const auto bytes = Bytes();
    if (bytes.size() < static_cast<size_t>(k + 1) * kBlockSize) return {};
    return {bytes.begin() + k * kBlockSize, bytes.begin() + (k + 1) * kBlockSize};
  }
  // Inserts a record whose image is `length` bytes long.
  TextRecord Insert(size_t length, int32_t value = 0, int32_t type = kTypeBooking) {
    TextRecord r(&store_, type);
    r.SetImageLength(length);
    r.value = value;
    EXPECT_TRUE(store_.InsertRecord(r)) << "length " << length;
    return r;
  }
  static bool IsZero(const std::vector<uint8_t>& block) {
    for (uint8_t b : block)
      if (b) return false;
    return !block.empty();
  }
};

TEST_F(RecordStoreTest, NewBookIsOneHeaderBlock) {
  const auto bytes = Bytes();
  ASSERT_EQ(bytes.size(), kBlockSize);
  std::vector<uint8_t> expected(kBlockSize, 0);
  expected[0] = 1;
  expected[4] = 1;
  EXPECT_EQ(bytes, expected);
  EXPECT_EQ(store_.GetBlockCount(), 1);
}

TEST_F(RecordStoreTest, EmptyFileGetsItsHeaderOnFirstInsert) {
  std::remove(path_.c_str());
  WriteFileBytes(path_, {});
  TextRecord r = Insert(10);
  EXPECT_EQ(r.GetRecordId(), 1);
  const auto header = Block(0);
  ASSERT_EQ(header.size(), kBlockSize);
  EXPECT_EQ(header[0], 1);
  EXPECT_EQ(GetInt32(header.data() + 4), 2);
}

TEST_F(RecordStoreTest, FirstRecordsTakeIdsOneAndTwoAndBlockOne) {
  TextRecord a = Insert(20, 7);
  TextRecord b = Insert(20, 8);
  EXPECT_EQ(a.GetRecordId(), 1);
  EXPECT_EQ(b.GetRecordId(), 2);
  EXPECT_EQ(a.GetFirstBlock(), 1);
  EXPECT_EQ(b.GetFirstBlock(), 2);
  EXPECT_EQ(GetInt32(Block(0).data() + 4), 3);
  const auto block = Block(1);
  ASSERT_EQ(block.size(), kBlockSize);
  // in use, index 0, count 1, type 11, id 1, then the image.
  const std::vector<uint8_t> head = {1, 0, 1, 11, 1, 0, 0, 0};
  EXPECT_EQ(std::vector<uint8_t>(block.begin(), block.begin() + 8), head);
  EXPECT_EQ(block[8], 'x');
  EXPECT_EQ(block[8 + 15], 0);                    // NUL after 15 text bytes
  EXPECT_EQ(GetInt32(block.data() + 8 + 16), 7);  // the integer
  for (size_t i = 8 + 20; i < kBlockSize; ++i) ASSERT_EQ(block[i], 0) << "byte " << i;
}

TEST_F(RecordStoreTest, ImagesOf248And249Bytes) {
  TextRecord one = Insert(248);
  TextRecord two = Insert(249);
  EXPECT_EQ(one.GetBlockCount(), 1);
  EXPECT_EQ(two.GetBlockCount(), 2);
  EXPECT_EQ(two.GetFirstBlock(), 2);
  EXPECT_EQ(store_.GetBlockCount(), 4);
  const auto b2 = Block(2), b3 = Block(3);
  EXPECT_EQ(std::vector<uint8_t>(b2.begin(), b2.begin() + 8),
            (std::vector<uint8_t>{1, 0, 2, 11, 2, 0, 0, 0}));
  EXPECT_EQ(std::vector<uint8_t>(b3.begin(), b3.begin() + 8),
            (std::vector<uint8_t>{1, 1, 2, 11, 2, 0, 0, 0}));
  // The 249th image byte is the last byte of the integer, the first payload
  // byte of the second block; the rest of that block is zero.
  EXPECT_EQ(b3[8], 0);
  for (size_t i = 9; i < kBlockSize; ++i) ASSERT_EQ(b3[i], 0) << "byte " << i;
  TextRecord loaded(&store_);
  ASSERT_TRUE(store_.LoadRecord(loaded, two.GetRecordId()));
  EXPECT_EQ(loaded.text, two.text);
}

TEST_F(RecordStoreTest, DeletedRecordLeavesZeroBlocksAndRunsAreReusedFirstFit) {
  Insert(20);
  TextRecord big = Insert(600);  // three blocks: 2, 3, 4
  ASSERT_EQ(big.GetBlockCount(), 3);
  big.SetInUse(false);
  ASSERT_TRUE(store_.UpdateRecord(big));
  EXPECT_EQ(Bytes().size(), 5 * kBlockSize);
  for (int k : {2, 3, 4}) EXPECT_TRUE(IsZero(Block(k))) << "block " << k;

  // Fewer than three blocks follow the run, so a three-block record is
  // appended, while a one-block record takes the first free block.
  TextRecord three = Insert(600);
  EXPECT_EQ(three.GetFirstBlock(), 5);
  TextRecord one = Insert(20);
  EXPECT_EQ(one.GetFirstBlock(), 2);
  EXPECT_EQ(Block(2)[4], one.GetRecordId());
}

TEST_F(RecordStoreTest, GrowingRecordMovesAndShrinkingRecordStays) {
  TextRecord r = Insert(100, 1);
  Insert(100, 2);
  r.SetImageLength(300);
  ASSERT_TRUE(store_.UpdateRecord(r));
  EXPECT_EQ(r.GetFirstBlock(), 3);
  EXPECT_EQ(r.GetBlockCount(), 2);
  EXPECT_TRUE(IsZero(Block(1)));

  r.SetImageLength(100);
  ASSERT_TRUE(store_.UpdateRecord(r));
  EXPECT_EQ(r.GetFirstBlock(), 3);
  EXPECT_EQ(r.GetBlockCount(), 1);
  EXPECT_TRUE(IsZero(Block(4)));
  EXPECT_EQ(Block(3)[2], 1);  // count byte of the shrunk record
  TextRecord loaded(&store_);
  ASSERT_TRUE(store_.LoadRecord(loaded, r.GetRecordId()));
  EXPECT_EQ(loaded.text.size(), 95u);
  EXPECT_EQ(loaded.GetBlockCount(), 1);
}

TEST_F(RecordStoreTest, LoadingMissingIdOrOtherTypeFails) {
  TextRecord r = Insert(30, 5);
  TextRecord loaded(&store_);
  EXPECT_FALSE(store_.LoadRecord(loaded, 99));
  TextRecord account(&store_, kTypeAccount);
  EXPECT_FALSE(store_.LoadRecord(account, r.GetRecordId()));
  ASSERT_TRUE(store_.LoadRecord(loaded, r.GetRecordId()));
  EXPECT_EQ(loaded.value, 5);
  EXPECT_TRUE(loaded.IsInUse());
}

TEST_F(RecordStoreTest, LoadSeesRecordsWrittenByAnotherStore) {
  CVarBase other;
  other.SetFileName(path_);
  Insert(30, 1);
  TextRecord loaded(&other);
  ASSERT_TRUE(other.LoadRecord(loaded, 1));  // builds the other store's tables
  TextRecord later = Insert(30, 2);
  ASSERT_TRUE(other.LoadRecord(loaded, later.GetRecordId()));
  EXPECT_EQ(loaded.value, 2);
}

TEST_F(RecordStoreTest, UpdateOfRecordNeverInsertedFails) {
  // Regression: an update of a new object used to store it with id 0.
  Insert(30);
  const auto before = Bytes();
  TextRecord fresh(&store_);
  fresh.SetImageLength(40);
  fresh.SetInUse(true);
  EXPECT_FALSE(store_.UpdateRecord(fresh));
  EXPECT_EQ(store_.LastError(), CVarBase::Error::kNotStored);
  EXPECT_EQ(Bytes(), before);
}

TEST_F(RecordStoreTest, UpdateIntoBlocksOfAnotherRecordFails) {
  TextRecord a = Insert(30, 1);
  Insert(30, 3);
  TextRecord stale = a;
  a.SetInUse(false);
  ASSERT_TRUE(store_.UpdateRecord(a));
  TextRecord b = Insert(30, 2);  // takes block 1 again
  ASSERT_EQ(b.GetFirstBlock(), 1);
  stale.value = 9;
  EXPECT_FALSE(store_.UpdateRecord(stale));
  TextRecord loaded(&store_);
  ASSERT_TRUE(store_.LoadRecord(loaded, b.GetRecordId()));
  EXPECT_EQ(loaded.value, 2);
}

TEST_F(RecordStoreTest, OverlongRecordIsRefusedAndNothingWritten) {
  // Regression: a text longer than the buffer was written past its end.
  Insert(30);
  const auto before = Bytes();
  for (size_t length : {kMaxImageSize + 1, kArchiveSize + 10, size_t{200000}}) {
    TextRecord r(&store_);
    r.SetImageLength(length);
    EXPECT_FALSE(store_.InsertRecord(r)) << "length " << length;
    EXPECT_EQ(store_.LastError(), CVarBase::Error::kTooLarge) << "length " << length;
  }
  EXPECT_EQ(Bytes(), before);
  TextRecord largest(&store_);
  largest.SetImageLength(kMaxImageSize);
  ASSERT_TRUE(store_.InsertRecord(largest));
  EXPECT_EQ(largest.GetBlockCount(), 241);
  TextRecord loaded(&store_);
  ASSERT_TRUE(store_.LoadRecord(loaded, largest.GetRecordId()));
  EXPECT_EQ(loaded.text, largest.text);
}

TEST_F(RecordStoreTest, NestedOpenNeedsAsManyCloses) {
  ASSERT_TRUE(store_.Open());
  ASSERT_TRUE(store_.Open());
  store_.Close();
  EXPECT_TRUE(store_.IsOpen());
  store_.Close();
  EXPECT_FALSE(store_.IsOpen());
  store_.Close();
  EXPECT_FALSE(store_.IsOpen());
  // A nested open opens nothing more, and the destructor closes the file
  // whatever the count: no descriptor of the book stays open (neither the
  // file's nor the one that pins the file the store took).
  const size_t before = OpenDescriptorsOn(path_);
  {
    CVarBase scoped;
    scoped.SetFileName(path_);
    ASSERT_TRUE(scoped.Open());
    const size_t once = OpenDescriptorsOn(path_);
    EXPECT_GT(once, before);
    ASSERT_TRUE(scoped.Open());
    EXPECT_EQ(OpenDescriptorsOn(path_), once);
  }
  EXPECT_EQ(OpenDescriptorsOn(path_), before);
}

TEST_F(RecordStoreTest, FileThatIsNotABookIsLeftUntouched) {
  // Regression: opening any file wrote a book header into it.
  const std::string other = BookPath("notes.txt");
  const std::vector<uint8_t> text = {'H', 'a', 'l', 'l', 'o', '\n'};
  WriteFileBytes(other, text);
  CVarBase store;
  store.SetFileName(other);
  TextRecord r(&store);
  r.SetImageLength(20);
  EXPECT_FALSE(store.Open());
  EXPECT_EQ(store.LastError(), CVarBase::Error::kNotABook);
  EXPECT_FALSE(store.InsertRecord(r));
  EXPECT_FALSE(r.ReadNext());
  EXPECT_FALSE(store.LoadRecord(r, 1));
  EXPECT_FALSE(store.CreateBook());
  EXPECT_EQ(ReadFileBytes(other), text);
}

TEST_F(RecordStoreTest, MissingFileShowsFileErrorAndIsNotCreated) {
  const std::string missing = BookPath("missing.tdr");
  CVarBase store;
  store.SetFileName(missing);
  EXPECT_FALSE(store.Open());
  ASSERT_EQ(ui_.fileErrors.size(), 1u);
  EXPECT_EQ(ui_.fileErrors[0].first, missing);
  EXPECT_EQ(ui_.fileErrors[0].second, ENOENT);
  EXPECT_EQ(::access(missing.c_str(), F_OK), -1);
  EXPECT_EQ(store.GetBlockCount(), 0);
}

// Regression: the store opened the book by its name for every operation
// and took whatever file was there: a co-user who may rename in a team
// folder renamed the book away and left a link to the user's private book
// (or another file) in its place, and the next bookings were reported as
// saved and landed in that file; an empty file was made a book. Once the
// store holds the book it takes only that file (device and inode): every
// operation is refused, the user told once per action naming the book, and
// the other file stays as it was. The book back at its name is taken again.
TEST_F(RecordStoreTest, AnotherFileAtTheHeldBooksNameIsRefusedAndLeftAsItIs) {
  const std::string privat = BookPath("privat.tdr");
  const std::string away = path_ + ".weg";
  FillBook(privat, 3);
  const auto privatBytes = ReadFileBytes(privat);
  const struct {
    const char* what;
    std::function<void()> make;
    std::string other;  // the file whose bytes must stay
  } swaps[] = {
      {"a link to another book", [&] { fs::create_symlink(privat, path_); }, privat},
      {"a hard link to another book", [&] { fs::create_hard_link(privat, path_); }, privat},
      {"a copy of another book", [&] { fs::copy_file(privat, path_); }, path_},
      {"an empty file", [&] { WriteFileBytes(path_, {}); }, path_},
  };
  for (const auto& swap : swaps) {
    SCOPED_TRACE(swap.what);
    store_.SetFileName(path_);
    ASSERT_TRUE(store_.HoldBook());
    Insert(20, 1);
    fs::rename(path_, away);
    swap.make();
    const auto before = ReadFileBytes(swap.other);
    ui_.messages.clear();
    EndUserAction();
    TextRecord r(&store_);
    r.SetImageLength(20);
    EXPECT_FALSE(store_.InsertRecord(r));
    EXPECT_EQ(store_.LastError(), CVarBase::Error::kFile);
    EXPECT_FALSE(store_.LoadRecord(r, 1));
    EXPECT_FALSE(r.ReadNext());
    EXPECT_FALSE(store_.Open());
    // Told once in the action, naming the book.
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_NE(ui_.messages[0].first.find("'" + path_ + "' ist nicht mehr die Datei"),
              std::string::npos)
        << ui_.messages[0].first;
    EXPECT_TRUE(ui_.fileErrors.empty());
    EXPECT_EQ(ReadFileBytes(swap.other), before);
    // The next action is told again.
    EndUserAction();
    EXPECT_FALSE(store_.InsertRecord(r));
    EXPECT_EQ(ui_.messages.size(), 2u);
    // The held book back at its name is the store's book again.
    fs::remove(path_);
    fs::rename(away, path_);
    EXPECT_TRUE(store_.InsertRecord(r));
    EXPECT_EQ(ReadFileBytes(privat), privatBytes);
  }
  EndUserAction();
}

// Regression: whether another program changed the book was looked at by
// opening the book's name to read, which waits for a writer when a FIFO
// stands there: a co-user who renamed the book away and put one in its
// place froze the program. The name is opened as a regular file only.
TEST_F(RecordStoreTest, LookingForChangesByOthersNeverWaitsOnAFifoAtTheBooksName) {
  store_.SetFileName(path_);
  ASSERT_TRUE(store_.HoldBook());
  Insert(20, 1);
  fs::rename(path_, path_ + ".weg");
  ASSERT_EQ(::mkfifo(path_.c_str(), 0600), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::alarm(5);
    store_.TakeChangeByOthers();
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "waited on the FIFO";
  fs::remove(path_);
  fs::rename(path_ + ".weg", path_);
}

// Regression: a new book was made by opening its name to create it, which
// follows any link, a dangling one too: a link that a co-user put at the
// name the user chose had the book made, or an empty file of the user's
// filled, where it pointed. A link is followed only when it is the user's
// own and leads to an empty file; a missing file is made at the name itself.
TEST_F(RecordStoreTest, ANewBookIsMadeAtItsNameNeverThroughAnotherUsersLink) {
  const std::string name = BookPath("neu.tdr");
  const std::string elsewhere = BookPath("anderswo");
  const bool root = ::geteuid() == 0;
  const struct {
    const char* what;
    std::function<void()> make;
    bool made;             // the book is made (at the name or, through the user's link, there)
    bool elsewhereIsBook;  // the file the link names holds the book
    bool elsewhereExists;  // the file the link names is there afterwards
    const char* told;      // a part of the message shown, or nullptr
    bool foreign = false;
  } cases[] = {
      {"nothing at the name", [] {}, true, false, false, nullptr},
      {"the user's link to an empty file of the user's own, private",
       [&] {
         WriteFileBytes(elsewhere, {});
         fs::permissions(elsewhere, fs::perms::owner_read | fs::perms::owner_write);
         fs::create_symlink(elsewhere, name);
       },
       true, true, true, nullptr},
      {"the user's link to nothing", [&] { fs::create_symlink(elsewhere, name); }, false, false,
       false, nullptr},
      {"another user's link to an empty file",
       [&] {
         WriteFileBytes(elsewhere, {});
         fs::create_symlink(elsewhere, name);
         ASSERT_EQ(::lchown(name.c_str(), 65534, 65534), 0);
       },
       false, false, true, "' ist eine Verknüpfung (Link)", true},
      {"another user's link to nothing",
       [&] {
         fs::create_symlink(elsewhere, name);
         ASSERT_EQ(::lchown(name.c_str(), 65534, 65534), 0);
       },
       false, false, false, "' ist eine Verknüpfung (Link)", true},
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo(name.c_str(), 0600), 0); }, false, false, false, nullptr},
  };
  for (const auto& c : cases) {
    if (c.foreign && !root) continue;
    SCOPED_TRACE(c.what);
    fs::remove(name);
    fs::remove(elsewhere);
    c.make();
    ui_.messages.clear();
    CVarBase store;
    store.SetFileName(name);
    EXPECT_EQ(store.CreateBook(), c.made);
    EXPECT_EQ(fs::exists(elsewhere), c.elsewhereExists);
    if (c.elsewhereExists)
      EXPECT_EQ(ReadFileBytes(elsewhere).size(), c.elsewhereIsBook ? kBlockSize : 0u);
    if (c.made && !c.elsewhereIsBook) EXPECT_EQ(ReadFileBytes(name).size(), kBlockSize);
    if (c.told != nullptr) {
      ASSERT_EQ(ui_.messages.size(), 1u);
      EXPECT_NE(ui_.messages[0].first.find("'" + name + c.told), std::string::npos)
          << ui_.messages[0].first;
    }
  }
  fs::remove(name);
  fs::remove(elsewhere);
}

TEST_F(RecordStoreTest, RetargetingClosesAndForgetsTables) {
  Insert(30, 1);
  ASSERT_TRUE(store_.Open());
  ASSERT_TRUE(store_.Open());
  const std::string second = BookPath("second.tdr");
  std::remove(second.c_str());
  store_.SetFileName(second);
  EXPECT_FALSE(store_.IsOpen());
  EXPECT_EQ(store_.GetFileName(), second);
  ASSERT_TRUE(store_.CreateBook());
  TextRecord loaded(&store_);
  EXPECT_FALSE(store_.LoadRecord(loaded, 1));
}

// The value an edit that deletes a record gives it in a power-cut check.
constexpr int32_t kDeleted = INT32_MIN;

using taldor::test::PowerCutRecorder;

// Opens every file a power cut after each of the recorded events can leave,
// as a book is opened (the tables first, then a walk), and expects each
// record whole, once, and with a value it may have: its stored value in
// `initial` or one an edit began to write, never one older than the last
// value reported done; a record in `initial` or reported done is never
// lost, unless an edit to kDeleted began. Returns the number of files
// opened.
int ExpectEveryPowerCutOldOrNew(const PowerCutRecorder& recorder, const std::vector<uint8_t>& base,
                                const std::map<int32_t, int32_t>& initial) {
  using Event = PowerCutRecorder::Event;
  const std::string statePath = BookPath("power-cut.tdr");
  int states = 0;
  for (size_t cut = 0; cut <= recorder.events.size(); ++cut) {
    // Per record: the values it may have, from the last one reported done on.
    std::map<int32_t, std::vector<int32_t>> allowed;
    std::set<int32_t> mustExist;
    for (const auto& [id, value] : initial) {
      allowed[id] = {value};
      mustExist.insert(id);
    }
    for (size_t i = 0; i < cut; ++i) {
      const Event& e = recorder.events[i];
      if (e.kind != Event::kBegin && e.kind != Event::kDone) continue;
      std::vector<int32_t>& values = allowed[e.id];
      if (e.kind == Event::kBegin) values.push_back(e.value);
      if (e.kind != Event::kDone) continue;
      values.erase(values.begin(), std::find(values.begin(), values.end(), e.value));
      mustExist.insert(e.id);
    }
    recorder.ForEachState(base, cut, [&](const std::vector<uint8_t>& state) {
      ++states;
      WriteFileBytes(statePath, state);
      CVarBase opened;
      opened.SetFileName(statePath);
      ASSERT_TRUE(opened.BuildBlockTable()) << "cut " << cut;
      std::map<int32_t, int32_t> walked;
      TextRecord w(&opened);
      while (w.ReadNext()) {
        EXPECT_EQ(w.text, std::string(w.text.size(), 'x')) << "half record, cut " << cut;
        EXPECT_TRUE(walked.emplace(w.GetRecordId(), w.value).second) << "twice, cut " << cut;
      }
      for (const auto& [id, values] : allowed) {
        TextRecord r(&opened);
        if (!opened.LoadRecord(r, id)) {
          EXPECT_TRUE(mustExist.count(id) == 0 ||
                      std::find(values.begin(), values.end(), kDeleted) != values.end())
              << "record " << id << " lost, cut " << cut;
          EXPECT_EQ(walked.count(id), 0u) << "cut " << cut;
          continue;
        }
        EXPECT_NE(std::find(values.begin(), values.end(), r.value), values.end())
            << "record " << id << " has " << r.value << ", cut " << cut;
        EXPECT_EQ(walked[id], r.value) << "record " << id << ", cut " << cut;
      }
    });
    if (::testing::Test::HasFailure()) break;
  }
  return states;
}

TEST_F(RecordStoreTest, PowerCutDuringGrowsLeavesEveryRecordOldOrNew) {
  // Regression: a grown record's new copy and the clearing of its old place
  // reached the disk only with the sync at the end, in any order: a power
  // cut could keep the cleared old place without the new copy, and the
  // record was gone, also one reported done long before.
  // (A rewrite in place of several blocks can be torn by a power cut; the
  // records rewritten in place here have one block.)
  using Event = PowerCutRecorder::Event;
  for (const bool alone : {false, true}) {
    SCOPED_TRACE(alone ? "held alone: grown records move back" : "not held");
    SetUp();
    TextRecord gap = Insert(600);  // blocks 1..3, freed below
    TextRecord a = Insert(20, 10);
    TextRecord b = Insert(20, 20);
    TextRecord c = Insert(20, 30);
    gap.SetInUse(false);
    ASSERT_TRUE(store_.UpdateRecord(gap));
    if (alone) ASSERT_TRUE(store_.HoldBook());
    const std::vector<uint8_t> base = Bytes();  // synced by the last update

    PowerCutRecorder recorder;
    store_.SetFileTrace(&recorder);
    const auto edit = [&](TextRecord& r, size_t length, int32_t value) {
      r.SetImageLength(length);
      r.value = value;
      recorder.Mark(Event::kBegin, r);
      EXPECT_TRUE(store_.UpdateRecord(r)) << value;
    };
    edit(a, 600, 11);  // one block to three
    recorder.Mark(Event::kDone, a);
    TextRecord d(&store_);
    {
      StoreOperation operation(store_);
      edit(b, 300, 21);  // one block to two
      edit(c, 20, 31);   // in place
      d.SetImageLength(20);
      d.value = 40;
      const size_t inserted = recorder.events.size();
      ASSERT_TRUE(store_.InsertRecord(d));
      recorder.events.insert(recorder.events.begin() + static_cast<long>(inserted),
                             {Event::kBegin, 0, {}, d.GetRecordId(), d.value});
      edit(b, 600, 22);  // two blocks to three
      edit(c, 20, 32);   // in place again
      ASSERT_TRUE(operation.Finish());
    }
    for (const TextRecord* r : {&a, &b, &c, &d}) recorder.Mark(Event::kDone, *r);
    store_.SetFileTrace(nullptr);

    const int states = ExpectEveryPowerCutOldOrNew(
        recorder, base, {{a.GetRecordId(), 10}, {b.GetRecordId(), 20}, {c.GetRecordId(), 30}});
    EXPECT_GT(states, 100);
  }
}

TEST_F(RecordStoreTest, PowerCutAfterAKilledGrowLeavesEveryRecordOldOrNew) {
  // Guards the sync before an older copy is cleared outside a grow. A grow
  // killed before its sync leaves a new copy the disk may not hold yet; the
  // next open keeps it and clears the older copy, and an update whose
  // tables name an older copy clears that one before rewriting the record.
  // Cleared before the kept copy reached the disk, a power cut could lose
  // the record. Several programs write the book; a sync of any of them
  // brings every write before it to the disk.
  using Event = PowerCutRecorder::Event;
  TextRecord r = Insert(20, 10);      // block 1
  TextRecord guard = Insert(300, 0);  // blocks 2..3
  TextRecord gap = Insert(300);       // blocks 4..5, freed below
  TextRecord s = Insert(20, 30);      // block 6
  gap.SetInUse(false);
  ASSERT_TRUE(store_.UpdateRecord(gap));
  ASSERT_EQ(s.GetFirstBlock(), 6);
  const std::vector<uint8_t> base = Bytes();  // synced by the last update

  PowerCutRecorder recorder;
  const auto traced = [&](CVarBase& store) {
    store.SetFileName(path_);
    store.SetFileTrace(&recorder);
  };
  const auto grow = [&](CVarBase& store, TextRecord& record, size_t length, int32_t value) {
    record.SetImageLength(length);
    record.value = value;
    recorder.Mark(Event::kBegin, record);
    return store.UpdateRecord(record);
  };
  // The program is killed once it made the first `made` recorded events:
  // its later writes never happen.
  const auto killAfter = [&](size_t made) {
    recorder.events.resize(made);
    WriteFileBytes(path_, recorder.Replay(base));
  };

  // A program grows record s (one block to two, appended) and is killed
  // before its sync.
  {
    CVarBase killed;
    traced(killed);
    TextRecord grown(&killed);
    ASSERT_TRUE(killed.LoadRecord(grown, s.GetRecordId()));
    const size_t begin = recorder.events.size();
    ASSERT_TRUE(grow(killed, grown, 300, 31));
    killAfter(recorder.FirstSyncAfter(begin));
  }
  // The next open keeps the new copy and clears the older one.
  CVarBase next;
  traced(next);
  ASSERT_TRUE(next.BuildBlockTable());
  ASSERT_TRUE(IsZero(Block(6))) << "the older copy is cleared";
  // On a file system whose clock ticks coarsely (a network share) the
  // changes another program makes in place in the same tick pass unseen:
  // this program's tables stay taken for the file's.
  struct stat opened {};
  ASSERT_EQ(::stat(path_.c_str(), &opened), 0);

  // Another program grows record r into blocks 4..5 and deletes the guard;
  // this program's walk meets r there.
  CVarBase other;
  traced(other);
  TextRecord moved(&other);
  ASSERT_TRUE(other.LoadRecord(moved, r.GetRecordId()));
  ASSERT_TRUE(grow(other, moved, 300, 11));
  recorder.Mark(Event::kDone, moved);
  ASSERT_EQ(moved.GetFirstBlock(), 4);
  TextRecord deleted(&other);
  ASSERT_TRUE(other.LoadRecord(deleted, guard.GetRecordId()));
  deleted.SetInUse(false);
  ASSERT_TRUE(other.UpdateRecord(deleted));
  TextRecord seen(&next);
  ASSERT_TRUE(seen.ReadNext());
  ASSERT_EQ(seen.GetRecordId(), r.GetRecordId());
  ASSERT_EQ(seen.GetFirstBlock(), 4);
  seen.ReleaseStore();
  // Holding the book alone, the other program grows r back into blocks
  // 1..3 and is killed after its sync, before it clears blocks 4..5.
  ASSERT_TRUE(other.HoldBook());
  const size_t begin = recorder.events.size();
  ASSERT_TRUE(grow(other, moved, 600, 12));
  ASSERT_EQ(moved.GetFirstBlock(), 1);
  killAfter(recorder.FirstSyncAfter(begin) + 1);
  const struct timespec times[2] = {{0, UTIME_OMIT}, opened.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, path_.c_str(), times, 0), 0);

  // This program holds r's older copy in blocks 4..5: the copy with more
  // blocks is the newer, so its edit is a conflict. Reloaded, r is
  // rewritten in its place 1..3 once the older copy is cleared, which must
  // not come back at any power cut. (A shrink in place is not part of the
  // check: a power cut before its sync can tear it.)
  seen.SetImageLength(20);
  seen.value = 13;
  EXPECT_FALSE(next.UpdateRecord(seen));
  EXPECT_EQ(next.LastError(), CVarBase::Error::kConflict);
  ASSERT_TRUE(next.LoadRecord(seen, r.GetRecordId()));
  ASSERT_EQ(seen.GetFirstBlock(), 1);
  EXPECT_EQ(seen.value, 12);
  seen.value = 13;
  recorder.Mark(Event::kBegin, seen);
  ASSERT_TRUE(next.UpdateRecord(seen));
  recorder.Mark(Event::kDone, seen);
  ASSERT_TRUE(IsZero(Block(4))) << "the older copy is cleared";
  next.SetFileTrace(nullptr);
  other.SetFileTrace(nullptr);

  const int states =
      ExpectEveryPowerCutOldOrNew(recorder, base, {{r.GetRecordId(), 10}, {s.GetRecordId(), 30}});
  EXPECT_GT(states, 50);
}

// Loads record `id` (value 2) in `editor` and gives it an image of
// `length` bytes and value 3, or deletes it (length 0), as one operation
// that the recorder marks.
void EditGrownRecord(CVarBase& editor, StoreOperation& operation, PowerCutRecorder& recorder,
                     int32_t id, size_t length) {
  using Event = PowerCutRecorder::Event;
  TextRecord edited(&editor);
  ASSERT_TRUE(editor.LoadRecord(edited, id));
  ASSERT_EQ(edited.value, 2);
  if (length == 0) {
    edited.SetInUse(false);
    edited.value = kDeleted;
  } else {
    edited.SetImageLength(length);
    edited.value = 3;
  }
  recorder.Mark(Event::kBegin, edited);
  ASSERT_TRUE(editor.UpdateRecord(edited));
  ASSERT_TRUE(operation.Finish());
  recorder.Mark(Event::kDone, edited);
}

TEST_F(RecordStoreTest, PowerCutBetweenTheClearOfAnOlderCopyAndTheRewriteKeepsTheEdit) {
  // Regression: the zeros over a record's older copy and the record's
  // rewrite in place reached the disk only with the sync at the end, in any
  // order. A power cut that kept the rewrite and lost the zeros left the
  // older copy beside a rewrite of as many blocks or fewer, or beside none
  // after a delete: the next open showed the version from before a grow
  // reported done. Each write here reaches the disk whole or not at all (a
  // rewrite in place of several blocks may be torn, which the store
  // accepts).
  enum class Where { kAtTheOpen, kBeforeTheRewrite, kByATableBuild };
  const std::pair<Where, const char*> wheres[] = {
      {Where::kAtTheOpen, "cleared at the open"},
      {Where::kBeforeTheRewrite, "cleared by the update"},
      {Where::kByATableBuild, "cleared by another program's table build"}};
  // The record's new image length (0: deleted).
  const std::pair<size_t, const char*> edits[] = {{20, "shrunk below the older copy"},
                                                  {300, "shrunk to the older copy's size"},
                                                  {0, "deleted"}};
  for (const auto& [where, clearedBy] : wheres) {
    for (const auto& [length, edit] : edits) {
      SCOPED_TRACE(std::string(clearedBy) + ", " + edit);
      SetUp();
      EndUserAction();
      TextRecord before = Insert(20, 100);  // block 1
      TextRecord r = Insert(300, 1);        // blocks 2..3
      TextRecord after = Insert(20, 101);   // block 4
      // Grown into blocks 5..7 while another program reads its old place:
      // the older copy stays until the hold ends.
      HoldAtFirstSync reader(path_, 2, 2);
      ASSERT_NO_FATAL_FAILURE(GrowWithHoldAtSync(store_, r, reader, 600, 2));
      ASSERT_EQ(r.GetFirstBlock(), 5);
      ASSERT_FALSE(IsZero(Block(2)));
      const std::vector<uint8_t> base = Bytes();  // synced by the grow

      CVarBase other;
      other.SetFileName(path_);
      CVarBase& editor = where == Where::kByATableBuild ? other : store_;
      PowerCutRecorder recorder(true);
      editor.SetFileTrace(&recorder);
      if (where != Where::kBeforeTheRewrite) reader.lock->Release();
      {
        // One open around the clear and the rewrite.
        StoreOperation operation(editor);
        reader.lock->Release();
        ASSERT_NO_FATAL_FAILURE(
            EditGrownRecord(editor, operation, recorder, r.GetRecordId(), length));
      }
      editor.SetFileTrace(nullptr);
      ASSERT_TRUE(IsZero(Block(2))) << "the older copy is cleared";
      ExpectEveryPowerCutOldOrNew(
          recorder, base,
          {{before.GetRecordId(), 100}, {r.GetRecordId(), 2}, {after.GetRecordId(), 101}});
    }
  }
}

}  // namespace
}  // namespace data::test

namespace data::test {
namespace {

// Forwards a store's writes and syncs to a power-cut recorder shared by
// several stores, and makes the store's first sync after it wrote zeros
// fail: the program is killed between its clear and its sync.
struct KilledAfterItsClear : CVarBase::FileTrace {
  explicit KilledAfterItsClear(PowerCutRecorder& r) : recorder(r) {}
  void Write(uint64_t offset, const uint8_t* bytes, size_t length) override {
    zeros = zeros || std::all_of(bytes, bytes + length, [](uint8_t b) { return b == 0; });
    recorder.Write(offset, bytes, length);
  }
  void Synced() override { recorder.Synced(); }
  bool FailSync() override { return zeros; }
  PowerCutRecorder& recorder;
  bool zeros = false;
};

TEST_F(RecordStoreTest, PowerCutBetweenAnotherProgramsClearAndARewriteKeepsTheEdit) {
  // Regression: one program cleared a record's older copy and another one,
  // whose tables were older than the grow, shrank, rewrote or deleted the
  // record and synced before the first one did. A sync of the file brings
  // both programs' writes to the disk in any order: a power cut that kept
  // the rewrite and lost the zeros brought back the version from before
  // the grow, or left two copies of one block count (damage). The same
  // when the clearing program was killed before its sync.
  enum class Clearer { kAtItsOpen, kKilledAfterItsTableBuild };
  const std::pair<Clearer, const char*> clearers[] = {
      {Clearer::kAtItsOpen, "cleared by the growing program at its next open"},
      {Clearer::kKilledAfterItsTableBuild, "cleared by a program killed before its sync"}};
  const std::pair<size_t, const char*> edits[] = {{20, "shrunk below the older copy"},
                                                  {300, "shrunk to the older copy's size"},
                                                  {600, "rewritten at the same size"},
                                                  {0, "deleted"}};
  for (const auto& [clearer, clearedBy] : clearers) {
    for (const auto& [length, edit] : edits) {
      SCOPED_TRACE(std::string(clearedBy) + ", " + edit);
      SetUp();
      EndUserAction();
      TextRecord before = Insert(20, 100);  // block 1
      TextRecord r = Insert(300, 1);        // blocks 2..3
      TextRecord after = Insert(20, 101);   // block 4
      CVarBase editor;                      // its tables are older than the grow
      editor.SetFileName(path_);
      ASSERT_TRUE(editor.BuildBlockTable());
      HoldAtFirstSync reader(path_, 2, 2);
      ASSERT_NO_FATAL_FAILURE(GrowWithHoldAtSync(store_, r, reader, 600, 2));
      ASSERT_EQ(r.GetFirstBlock(), 5);
      ASSERT_FALSE(IsZero(Block(2)));
      const std::vector<uint8_t> base = Bytes();  // synced by the grow
      reader.lock->Release();

      PowerCutRecorder recorder(true);
      KilledAfterItsClear killed(recorder);
      std::unique_ptr<CVarBase> other;
      std::unique_ptr<StoreOperation> clearing;
      if (clearer == Clearer::kAtItsOpen) {
        store_.SetFileTrace(&recorder);
        clearing = std::make_unique<StoreOperation>(store_);  // a walk's open
      } else {
        FakeUserInterface quiet;  // the failed sync's message
        other = std::make_unique<CVarBase>();
        other->SetFileName(path_);
        other->SetFileTrace(&killed);
        ASSERT_TRUE(other->BuildBlockTable());
        ASSERT_TRUE(killed.zeros);
        other.reset();  // killed: its descriptor and locks are gone
      }
      ASSERT_TRUE(IsZero(Block(2))) << "the older copy is cleared";

      editor.SetFileTrace(&recorder);
      {
        StoreOperation operation(editor);
        ASSERT_NO_FATAL_FAILURE(
            EditGrownRecord(editor, operation, recorder, r.GetRecordId(), length));
      }
      if (clearing) ASSERT_TRUE(clearing->Finish());
      editor.SetFileTrace(nullptr);
      store_.SetFileTrace(nullptr);
      ExpectEveryPowerCutOldOrNew(
          recorder, base,
          {{before.GetRecordId(), 100}, {r.GetRecordId(), 2}, {after.GetRecordId(), 101}});
    }
  }
}

TEST(RecordStoreReadOnlyTest, ARecordReadOnAReadOnlyWalkIsNeverSavedUnseen) {
  // A list or a total reads its records without a version fingerprint; a
  // save of such a record (or of a copy of it) could not tell whether it
  // replaces a newer version, so it is refused as a conflict and the stored
  // record stays. Loaded again, the record saves as ever.
  const std::string path = BookPath("read-only-walk.tdr");
  FillBook(path, 3);
  CVarBase store;
  store.SetFileName(path);
  TextRecord reader(&store);
  reader.MarkReadOnly();
  std::vector<int> seen;
  while (reader.ReadNext()) seen.push_back(reader.value);
  EXPECT_EQ(seen.size(), 3u);
  EXPECT_FALSE(reader.WalkWasCut());

  while (reader.ReadNext() && reader.GetRecordId() != 2) {
  }
  reader.ReleaseStore();
  ASSERT_EQ(reader.GetRecordId(), 2);
  const int before = reader.value;
  TextRecord copy = reader;
  for (TextRecord* save : {&reader, &copy}) {
    save->value = 99;
    EXPECT_FALSE(store.UpdateRecord(*save));
    EXPECT_EQ(store.LastError(), CVarBase::Error::kConflict);
  }
  EXPECT_EQ(ValuesAfterReopen(path, 2), std::vector<int>{before});

  TextRecord again(&store);
  ASSERT_TRUE(store.LoadRecord(again, 2));
  again.value = 99;
  EXPECT_TRUE(store.UpdateRecord(again));
  EXPECT_EQ(ValuesAfterReopen(path, 2), std::vector<int>{99});
}

}  // namespace
}  // namespace data::test
