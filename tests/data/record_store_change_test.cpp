// Noticing that another process changed the book, so that an open program
// can show the other copy's records without the user reopening a page.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "tests/data/store_test_support.h"

namespace data::test {
namespace {

// Runs `write` in a child process with a store of its own on `path`; true
// when the child ended and `write` returned true.
bool WriteInOtherProcess(const std::string& path, const std::function<bool(CVarBase&)>& write) {
  const pid_t child = ::fork();
  if (child == 0) {
    CVarBase store;
    store.SetFileName(path);
    ::_exit(write(store) ? 0 : 1);
  }
  int status = 0;
  return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

// A file's modification time moves in clock ticks: a change in place right
// after an own write could share its tick.
void PassAClockTick() { std::this_thread::sleep_for(std::chrono::milliseconds(30)); }

TEST_F(OwnStoreTest, OwnWritesAreNoChangeByOthers) {
  EXPECT_FALSE(store_.TakeChangeByOthers()) << "the first look only notes the file";
  TextRecord r(&store_);
  r.SetImageLength(100);
  ASSERT_TRUE(store_.InsertRecord(r));
  EXPECT_FALSE(store_.TakeChangeByOthers()) << "insert";
  r.SetImageLength(600);  // grows into new blocks
  ASSERT_TRUE(store_.UpdateRecord(r));
  EXPECT_FALSE(store_.TakeChangeByOthers()) << "update";
  {
    StoreOperation operation(store_);
    TextRecord other(&store_);
    other.SetImageLength(50);
    ASSERT_TRUE(store_.InsertRecord(other));
    EXPECT_FALSE(store_.TakeChangeByOthers()) << "while the store is open";
  }
  r.SetInUse(false);
  ASSERT_TRUE(store_.UpdateRecord(r));
  EXPECT_FALSE(store_.TakeChangeByOthers()) << "delete";
}

TEST_F(OwnStoreTest, AChangeByAnotherProcessIsToldOnce) {
  struct Case {
    const char* what;
    std::function<bool(CVarBase&, int32_t id)> change;
  };
  const Case cases[] = {
      {"insert",
       [](CVarBase& store, int32_t) {
         TextRecord r(&store);
         r.SetImageLength(100);
         return store.InsertRecord(r);
       }},
      {"rewrite in place",
       [](CVarBase& store, int32_t id) {
         TextRecord r(&store);
         if (!store.LoadRecord(r, id)) return false;
         r.value = 99;
         return store.UpdateRecord(r);
       }},
      {"delete",
       [](CVarBase& store, int32_t id) {
         TextRecord r(&store);
         if (!store.LoadRecord(r, id)) return false;
         r.SetInUse(false);
         return store.UpdateRecord(r);
       }},
  };
  for (const Case& c : cases) {
    TextRecord own(&store_);
    own.SetImageLength(100);
    ASSERT_TRUE(store_.InsertRecord(own)) << c.what;
    EXPECT_FALSE(store_.TakeChangeByOthers()) << c.what;
    PassAClockTick();
    const int32_t id = own.GetRecordId();
    ASSERT_TRUE(WriteInOtherProcess(path_, [&](CVarBase& store) { return c.change(store, id); }))
        << c.what;
    EXPECT_TRUE(store_.TakeChangeByOthers()) << c.what;
    EXPECT_FALSE(store_.TakeChangeByOthers()) << c.what << ": told once";
  }
}

TEST_F(OwnStoreTest, AChangeByOthersBetweenOwnWritesIsStillTold) {
  EXPECT_FALSE(store_.TakeChangeByOthers());
  {
    StoreOperation operation(store_);
    TextRecord first(&store_);
    first.SetImageLength(100);
    ASSERT_TRUE(store_.InsertRecord(first));
    ASSERT_TRUE(WriteInOtherProcess(path_, [](CVarBase& store) {
      TextRecord r(&store);
      r.SetImageLength(100);
      return store.InsertRecord(r);
    }));
    TextRecord second(&store_);
    second.SetImageLength(100);
    ASSERT_TRUE(store_.InsertRecord(second));
  }
  EXPECT_TRUE(store_.TakeChangeByOthers()) << "hidden by the own write after it";
}

}  // namespace
}  // namespace data::test
