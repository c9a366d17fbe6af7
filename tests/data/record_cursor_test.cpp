// The cursor (CVarData::ReadNext) over the records of one type.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/data/store_test_support.h"

namespace data::test {
namespace {

class RecordCursorTest : public OwnStoreTest {
 protected:
  TextRecord Insert(size_t length, int32_t value, int32_t type = kTypeBooking) {
    TextRecord r(&store_, type);
    r.SetImageLength(length);
    r.value = value;
    EXPECT_TRUE(store_.InsertRecord(r));
    return r;
  }
  // "value@block" of every record of `type`, in the order of the walk.
  std::string Walk(int32_t type = kTypeBooking) {
    TextRecord r(&store_, type);
    std::string out;
    while (r.ReadNext())
      out += std::to_string(r.value) + "@" + std::to_string(r.GetFirstBlock()) + " ";
    return out;
  }
  void PatchBlock(int k, const std::vector<uint8_t>& head) {
    auto bytes = ReadFileBytes(path_);
    if (bytes.size() < static_cast<size_t>(k + 1) * kBlockSize) bytes.resize((k + 1) * kBlockSize);
    for (size_t i = 0; i < head.size(); ++i) bytes[k * kBlockSize + i] = head[i];
    WriteFileBytes(path_, bytes);
  }
};

TEST_F(RecordCursorTest, HeaderOnlyFileEndsAtOnce) {
  TextRecord r(&store_);
  EXPECT_FALSE(r.ReadNext());
  EXPECT_FALSE(store_.IsOpen());
}

TEST_F(RecordCursorTest, ReturnsRecordsOfItsTypeInBlockOrder) {
  // Bookings in blocks 1, 4 and 9, accounts and a two-block booking between.
  Insert(20, 1);                 // 1
  Insert(20, 0, kTypeAccount);   // 2
  Insert(20, 0, kTypeAccount);   // 3
  Insert(20, 4);                 // 4
  Insert(300, 0, kTypeAccount);  // 5, 6
  Insert(20, 0, kTypeAccount);   // 7
  Insert(20, 0, kTypeOption);    // 8
  Insert(20, 9);                 // 9
  EXPECT_EQ(Walk(), "1@1 4@4 9@9 ");
  EXPECT_EQ(Walk(kTypeOption), "0@8 ");
  EXPECT_FALSE(store_.IsOpen());
}

TEST_F(RecordCursorTest, WalkSpansManyCacheWindows) {
  std::string expected;
  for (int i = 1; i <= 2500; ++i) {
    Insert(i % 7 == 0 ? 300 : 20, i);
  }
  TextRecord r(&store_);
  int count = 0, last = 0;
  bool ordered = true;
  while (r.ReadNext()) {
    ++count;
    ordered = ordered && r.value == last + 1;
    last = r.value;
  }
  EXPECT_EQ(count, 2500);
  EXPECT_TRUE(ordered);
}

TEST_F(RecordCursorTest, GrowingRecordIsNotVisitedTwice) {
  // Regression: a record that grew during a walk moved into a free run ahead
  // of the cursor and was returned a second time.
  TextRecord first = Insert(20, 1);
  TextRecord gap = Insert(600, 0);  // blocks 2..4, deleted below
  Insert(20, 3);
  Insert(20, 4);
  Insert(20, 5);
  Insert(20, 6);
  gap.SetInUse(false);
  ASSERT_TRUE(store_.UpdateRecord(gap));

  TextRecord r(&store_);
  std::string seen;
  while (r.ReadNext()) {
    seen += std::to_string(r.value) + " ";
    if (r.value == 1) {
      r.SetImageLength(300);  // two blocks: moves into the free run at block 2
      ASSERT_TRUE(store_.UpdateRecord(r));
      ASSERT_EQ(r.GetFirstBlock(), 2);
    }
  }
  EXPECT_EQ(seen, "1 3 4 5 6 ");
}

TEST_F(RecordCursorTest, RecordsAppendedDuringWalkAreNotVisited) {
  Insert(20, 1);
  Insert(20, 2);
  TextRecord r(&store_);
  std::string seen;
  while (r.ReadNext()) {
    seen += std::to_string(r.value) + " ";
    Insert(20, 10 + r.value);
  }
  EXPECT_EQ(seen, "1 2 ");
  EXPECT_EQ(Walk(), "1@1 2@2 11@3 12@4 ");
}

TEST_F(RecordCursorTest, ReleaseStoreEndsLoopEarly) {
  Insert(20, 1);
  Insert(20, 2);
  TextRecord r(&store_);
  ASSERT_TRUE(r.ReadNext());
  EXPECT_TRUE(store_.IsOpen());
  r.ReleaseStore();
  EXPECT_FALSE(store_.IsOpen());
  ASSERT_TRUE(r.ReadNext());
  EXPECT_EQ(r.value, 1);  // a new loop starts at block 1
  r.ReleaseStore();
}

TEST_F(RecordCursorTest, DestroyingAnObjectMidLoopClosesItsOwnStore) {
  Insert(20, 1);
  Insert(20, 2);
  // The book store must stay open when an object of another store dies.
  GetBookStore().SetFileName(path_);
  ASSERT_TRUE(GetBookStore().Open());
  {
    TextRecord r(&store_);
    ASSERT_TRUE(r.ReadNext());
    EXPECT_TRUE(store_.IsOpen());
  }
  EXPECT_FALSE(store_.IsOpen());
  EXPECT_TRUE(GetBookStore().IsOpen());
  GetBookStore().SetFileName("daten.vdt");
}

TEST_F(RecordCursorTest, DamagedBlockIsZeroedUnlessContinued) {
  // in use 7, index 5, count 9, type 11, id 200,000,000.
  const std::vector<uint8_t> damaged = {7, 5, 9, 11, 0x00, 0xC2, 0xEB, 0x0B};
  struct Case {
    const char* name;
    std::vector<uint8_t> following;
    bool zeroed;
  } cases[] = {
      {"followed by a free block", {0, 0, 0, 0, 0, 0, 0, 0}, true},
      {"followed by its continuation", {7, 6, 9, 11, 0x00, 0xC2, 0xEB, 0x0B}, false},
      {"followed by another id", {7, 6, 9, 11, 0x01, 0xC2, 0xEB, 0x0B}, true},
  };
  for (const auto& c : cases) {
    std::remove(path_.c_str());
    ASSERT_TRUE(store_.CreateBook());
    Insert(20, 1);
    PatchBlock(2, damaged);
    PatchBlock(3, c.following);
    Insert(20, 4);  // block 4
    TextRecord r(&store_);
    while (r.ReadNext()) {
    }
    const auto bytes = ReadFileBytes(path_);
    bool zero = true;
    for (size_t i = 0; i < kBlockSize; ++i) zero = zero && bytes[2 * kBlockSize + i] == 0;
    EXPECT_EQ(zero, c.zeroed) << c.name;
    // A freed block is damage the user is told about, as a kept one is.
    EXPECT_EQ(r.LastWalkEnd(), TextRecord::WalkEnd::kDamaged) << c.name;
    store_.SetFileName(path_);  // forget the tables of the previous case
  }
}

}  // namespace
}  // namespace data::test
