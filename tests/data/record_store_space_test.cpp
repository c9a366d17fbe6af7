// The space of a book that is edited often: free blocks are taken again
// while the program holds the book alone, and a book that is mostly free
// blocks is compacted; neither happens while another store has it open.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tests/data/store_test_support.h"

namespace data::test {
namespace {

class RecordStoreSpaceTest : public OwnStoreTest {
 protected:
  // `count` records with values 0 .. count - 1, one to three blocks each.
  std::vector<int32_t> InsertRecords(int count) {
    std::vector<int32_t> ids;
    StoreOperation batch(store_);
    for (int i = 0; i < count; ++i) {
      TextRecord r(&store_);
      r.SetImageLength(20 + (i % 3) * 248);
      r.value = i;
      EXPECT_TRUE(store_.InsertRecord(r));
      ids.push_back(r.GetRecordId());
    }
    return ids;
  }
  // Edits every record `rounds` times, each time to another length of one
  // to three blocks, so that about every other edit grows the record.
  void EditRecords(const std::vector<int32_t>& ids, int rounds) {
    for (int round = 0; round < rounds; ++round) {
      StoreOperation batch(store_);
      for (size_t i = 0; i < ids.size(); ++i) {
        TextRecord r(&store_);
        ASSERT_TRUE(store_.LoadRecord(r, ids[i]));
        r.SetImageLength(20 + ((i + static_cast<size_t>(round)) * 7 % 3) * 248 + round);
        ASSERT_TRUE(store_.UpdateRecord(r));
      }
    }
  }
  // The blocks the records need, with the header.
  int32_t NeededBlocks() {
    int32_t needed = 1;
    TextRecord r(&store_);
    while (r.ReadNext()) needed += r.GetBlockCount();
    return needed;
  }
  // True when a walk returns the values 0 .. count - 1 once each, whole.
  bool WalkHasEveryRecord(int count) {
    std::vector<int> seen(static_cast<size_t>(count), 0);
    TextRecord r(&store_);
    while (r.ReadNext()) {
      if (r.value < 0 || r.value >= count || r.text != std::string(r.text.size(), 'x'))
        return false;
      ++seen[static_cast<size_t>(r.value)];
    }
    if (r.LastWalkEnd() != TextRecord::WalkEnd::kComplete) return false;
    for (int n : seen)
      if (n != 1) return false;
    return true;
  }
};

TEST_F(RecordStoreSpaceTest, BookEditedOftenWhileHeldAloneStaysSmall) {
  // Regression: a grown record always moved into free blocks after its old
  // place, so a book of 310 bookings grew to 42 MB after many edits.
  ASSERT_TRUE(store_.HoldBook());
  const std::vector<int32_t> ids = InsertRecords(300);
  EditRecords(ids, 50);
  EXPECT_TRUE(WalkHasEveryRecord(300));
  const int32_t needed = NeededBlocks();
  EXPECT_LE(store_.GetBlockCount(), 2 * needed) << "needed " << needed;
}

TEST_F(RecordStoreSpaceTest, GrownRecordMovesBackOnlyWhenNoWalkCanMissIt) {
  // Blocks 1..2 are free, record B (block 3) grows to two blocks, C lies
  // at block 4.
  struct Case {
    const char* name;
    bool hold;        // this store holds the book
    bool otherHolds;  // another store holds it too
    bool otherWalks;  // another store (holding none) walks it
    bool ownWalk;     // this store walks its records meanwhile
    int expected;     // B's first block after the grow
  } cases[] = {
      {"held alone", true, false, false, false, 1},
      {"not held", false, false, false, false, 5},
      {"another store holds the book", true, true, false, false, 5},
      {"another store walks the book", true, false, true, false, 5},
      {"a walk of this store runs", true, false, false, true, 5},
  };
  for (const auto& c : cases) {
    SetUp();
    TextRecord a(&store_);
    a.SetImageLength(300);
    ASSERT_TRUE(store_.InsertRecord(a));  // blocks 1..2
    TextRecord b(&store_);
    b.SetImageLength(20);
    ASSERT_TRUE(store_.InsertRecord(b));  // block 3
    TextRecord later = b;
    ASSERT_TRUE(store_.InsertRecord(later));  // block 4
    a.SetInUse(false);
    ASSERT_TRUE(store_.UpdateRecord(a));
    if (c.hold) ASSERT_TRUE(store_.HoldBook());
    CVarBase other;
    other.SetFileName(path_);
    if (c.otherHolds) ASSERT_TRUE(other.HoldBook());
    TextRecord otherWalk(&other);
    if (c.otherWalks) ASSERT_TRUE(otherWalk.ReadNext());
    TextRecord ownWalk(&store_);
    if (c.ownWalk) ASSERT_TRUE(ownWalk.ReadNext());

    b.SetImageLength(300);
    ASSERT_TRUE(store_.UpdateRecord(b)) << c.name;
    EXPECT_EQ(b.GetFirstBlock(), c.expected) << c.name;
    if (c.ownWalk) {
      std::string rest;
      while (ownWalk.ReadNext()) rest += std::to_string(ownWalk.GetFirstBlock()) + " ";
      EXPECT_EQ(rest, "4 ") << c.name << ": the grown record is met once";
    }
  }
}

TEST_F(RecordStoreSpaceTest, BookMostlyFreeIsCompactedWhenHeldAlone) {
  // A book edited often by an earlier version: its records are spread far
  // apart. Held alone, it is rewritten with its records packed, in order,
  // with their ids and the header's next id.
  const std::vector<int32_t> ids = InsertRecords(100);
  EditRecords(ids, 30);
  const int32_t needed = NeededBlocks();
  ASSERT_GT(store_.GetBlockCount(), 3 * needed);
  const auto header = ReadFileBytes(path_);

  struct Case {
    const char* name;
    bool otherHolds;
    bool compacted;
  } cases[] = {{"another store holds the book", true, false}, {"held alone", false, true}};
  for (const auto& c : cases) {
    const auto before = ReadFileBytes(path_);
    store_.SetFileName(path_);
    ASSERT_TRUE(store_.HoldBook());
    CVarBase other;
    other.SetFileName(path_);
    if (c.otherHolds) ASSERT_TRUE(other.HoldBook());
    EXPECT_EQ(store_.CompactWhenAlone(), c.compacted) << c.name;
    if (!c.compacted) {
      EXPECT_EQ(ReadFileBytes(path_), before) << c.name;
      continue;
    }
    EXPECT_EQ(store_.GetBlockCount(), needed) << c.name;
    EXPECT_EQ(GetInt32(ReadFileBytes(path_).data() + kHeaderNextIdOffset),
              GetInt32(header.data() + kHeaderNextIdOffset))
        << c.name;
    EXPECT_TRUE(WalkHasEveryRecord(100)) << c.name;
    for (size_t i = 0; i < ids.size(); ++i) {
      TextRecord r(&store_);
      ASSERT_TRUE(store_.LoadRecord(r, ids[i])) << c.name;
      EXPECT_EQ(r.value, static_cast<int32_t>(i)) << c.name;
    }
    // Still held after the rename: the next edit may move back.
    EditRecords(ids, 1);
    EXPECT_TRUE(WalkHasEveryRecord(100)) << c.name;
    // A book with little free space is left as it is.
    EXPECT_FALSE(store_.CompactWhenAlone()) << c.name;
  }
}

int g_damageReports = 0;
void CountDamageReport(const std::string&) { ++g_damageReports; }

TEST_F(RecordStoreSpaceTest, DamagedBookIsNeverCompactedAndTheUserIsTold) {
  struct Case {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> damage;
  } cases[] = {
      {"the first block in use loses its count",
       [](std::vector<uint8_t>& file) {
         size_t k = 1;
         while (file[k * kBlockSize + kInUseByte] == 0) ++k;
         file[k * kBlockSize + kCountByte] = 0;
       }},
      {"a one-block last record cut short by a crash",
       [](std::vector<uint8_t>& file) {
         std::vector<uint8_t> block(kBlockSize, 0);
         block[kInUseByte] = 1;
         block[kCountByte] = 1;
         block[kTypeByte] = kTypeBooking;
         const int32_t id = GetInt32(file.data() + kHeaderNextIdOffset);
         PutInt32(block.data() + kIdOffset, id);
         PutInt32(file.data() + kHeaderNextIdOffset, id + 1);
         file.insert(file.end(), block.begin(), block.begin() + 100);
       }},
  };
  for (const auto& c : cases) {
    SetUp();
    const std::vector<int32_t> ids = InsertRecords(50);
    EditRecords(ids, 30);
    auto file = ReadFileBytes(path_);
    // Damage to keep for recovery.
    c.damage(file);
    WriteFileBytes(path_, file);
    store_.SetFileName(path_);
    store_.SetDamageObserver(CountDamageReport);
    g_damageReports = 0;
    ASSERT_TRUE(store_.HoldBook()) << c.name;
    EXPECT_FALSE(store_.CompactWhenAlone()) << c.name;
    EXPECT_EQ(ReadFileBytes(path_), file) << c.name;
    EXPECT_EQ(g_damageReports, 1) << c.name;
  }
}

}  // namespace
}  // namespace data::test
