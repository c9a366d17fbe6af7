#pragma once
// Another program with the same book, for the tests of what a change of the
// chart of accounts finds when that program got there first.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "data/account.h"
#include "data/record_store.h"

namespace bookings::test {

// What another program with the same book does to one account meanwhile.
class OtherProgram {
 public:
  explicit OtherProgram(const std::string& path) { store_.SetFileName(path); }
  // Saves the account numbered `number` with `change` made.
  void Change(int32_t number, const std::function<void(data::CKonto&)>& change) {
    data::CKonto account = Find(number);
    change(account);
    ASSERT_TRUE(store_.UpdateRecord(account));
  }
  void Delete(int32_t number) {
    data::CKonto account = Find(number);
    account.SetInUse(false);
    ASSERT_TRUE(store_.UpdateRecord(account));
  }
  // Gives the account numbered `number` the number `to`, as the account
  // dialog does: a record of its own under the new number, the old one
  // deleted; `name` renames it with it ("" keeps the name).
  void Renumber(int32_t number, int32_t to, const std::string& name = "") {
    data::CKonto account = Find(number);
    data::CKonto renumbered = account;
    renumbered.m_number = to;
    if (!name.empty()) renumbered.m_name = name;
    ASSERT_TRUE(store_.InsertRecord(renumbered));
    account.SetInUse(false);
    ASSERT_TRUE(store_.UpdateRecord(account));
  }
  void Insert(data::CVarData& record) { ASSERT_TRUE(store_.InsertRecord(record)); }

 private:
  data::CKonto Find(int32_t number) {
    data::CKonto account;
    while (account.ReadNext()) {
      if (account.m_number != number) continue;
      account.ReleaseStore();
      EXPECT_TRUE(store_.LoadRecord(account, account.GetRecordId())) << number;
      return account;
    }
    ADD_FAILURE() << "no account " << number;
    return account;
  }
  data::CVarBase store_;
};

}  // namespace bookings::test
