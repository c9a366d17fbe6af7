#pragma once
// Shared helpers of the record-store tests: a small record class, a fake
// user interface that records file errors, a trace of the range locks a
// store gave up on, another program's hold that begins at a store's sync,
// a filled book, what the next open of a book shows, and helpers on a
// book's bytes.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "data/record_archive.h"
#include "data/record_store.h"
#include "data/store_write_check.h"
#include "data/var_data.h"
#include "foundation/user_interface.h"
#include "tests/support/fake_user_interface.h"
#include "tests/support/foreign_lock.h"

namespace data::test {

using taldor::test::FakeUserInterface;

// A record with one text and one integer; the text's length sets the image
// length (text bytes + NUL + 4).
class TextRecord : public CVarData {
 public:
  explicit TextRecord(CVarBase* store, int32_t type = kTypeBooking)
      : CVarData(type), store_(store) {}
  void Reset() override {
    CVarData::Reset();
    text.clear();
    value = 0;
  }
  void Serialize(CRecordArchive& ar) override {
    ar.SerializeString(text);
    ar.SerializeInt(value);
  }
  CVarBase& GetStore() const override { return *store_; }

  // Makes the image exactly `length` bytes long (at least 5).
  void SetImageLength(size_t length) { text.assign(length - 5, 'x'); }

  std::string text;
  int32_t value = 0;

 private:
  CVarBase* store_;
};

inline std::vector<uint8_t> ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// A fresh path below the test's home folder.
inline std::string BookPath(const std::string& name) {
  return std::string(std::getenv("TALDOR_HOME")) + "/" + name;
}

// Notes the wait of each range lock the store it is set on gave up on
// (CVarBase::SetFileTrace).
struct GivenUpLocks : CVarBase::FileTrace {
  void Write(uint64_t, const uint8_t*, size_t) override {}
  void Synced() override {}
  void LockGivenUp(uint64_t, uint64_t, int waitMs) override { waits.push_back(waitMs); }
  std::vector<int> waits;
};

// Another process takes a lock on `length` blocks from `block` of the book
// when the store's first sync is done (a walk or table build of another
// program reading that window between a grow's write and its clear), and
// the store's sync takes `syncMs`.
struct HoldAtFirstSync : CVarBase::FileTrace {
  HoldAtFirstSync(std::string bookPath, int32_t block, int32_t length = 1, int syncMs = 0)
      : path(std::move(bookPath)), first(block), count(length), syncDelayMs(syncMs) {}
  void Write(uint64_t, const uint8_t*, size_t) override {}
  void Synced() override {
    std::this_thread::sleep_for(std::chrono::milliseconds(syncDelayMs));
    if (!lock) lock = std::make_unique<taldor::test::ForeignLock>(path, first * 256, count * 256);
  }
  std::string path;
  off_t first, count;
  int syncDelayMs;
  std::unique_ptr<taldor::test::ForeignLock> lock;
};

// Grows `record` of `store` to `length` bytes with `value` while `reader`
// takes its hold when the grow's sync is done.
inline void GrowWithHoldAtSync(CVarBase& store, TextRecord& record, HoldAtFirstSync& reader,
                               size_t length, int32_t value) {
  store.SetFileTrace(&reader);
  record.SetImageLength(length);
  record.value = value;
  const bool grown = store.UpdateRecord(record);
  store.SetFileTrace(nullptr);
  ASSERT_TRUE(grown);
  ASSERT_TRUE(reader.lock && reader.lock->Locked());
}

// Fills a fresh book at `path` with `count` one-block records: record
// n + 1 in block n + 1, with value n.
inline void FillBook(const std::string& path, int count) {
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

// The values of the copies of record `id` that a walk of `store` returns.
inline std::vector<int> ValuesOf(CVarBase& store, int32_t id) {
  std::vector<int> values;
  TextRecord r(&store);
  while (r.ReadNext()) {
    if (r.GetRecordId() == id) values.push_back(r.value);
  }
  EXPECT_TRUE(WalkWasWhole(r));
  return values;
}

// A walk of `store` from a new store on `path`: what the next open shows.
inline std::vector<int> ValuesAfterReopen(const std::string& path, int32_t id) {
  CVarBase next;
  next.SetFileName(path);
  return ValuesOf(next, id);
}

// Points the book store at a fresh, empty book named after the running test.
class BookStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = BookPath(std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                     ".tdr");
    std::remove(path_.c_str());
    GetBookStore().SetFileName(path_);
    ASSERT_TRUE(GetBookStore().CreateBook());
  }
  void TearDown() override { GetBookStore().SetFileName("daten.vdt"); }

  FakeUserInterface ui_;
  std::string path_;
};

// A store of its own on a fresh, empty book named after the running test.
class OwnStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = BookPath(std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                     ".tdr");
    std::remove(path_.c_str());
    store_.SetFileName(path_);
    ASSERT_TRUE(store_.CreateBook());
  }

  FakeUserInterface ui_;
  std::string path_;
  CVarBase store_;
};

}  // namespace data::test
