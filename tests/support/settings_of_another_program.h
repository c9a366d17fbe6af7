#pragma once
// Another program with the same book changes one of its settings through a
// store of its own, as a second copy of the program would: it rewrites the
// setting's record, or adds one when the book has none for it.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "data/option_item.h"
#include "data/record_store.h"
#include "foundation/date.h"

namespace taldor::test {

// Another program with book `path` stores `value` under setting `key`.
inline void TheyStoreSetting(const std::string& path, int32_t key, const std::string& value) {
  int32_t id = 0;
  data::COptionItem item;
  while (item.ReadNext()) {
    if (item.GetKey() == key) id = item.GetRecordId();
  }
  data::CVarBase other;
  other.SetFileName(path);
  if (id == 0) {
    data::COptionItem added(key, value);
    ASSERT_TRUE(other.InsertRecord(added));
    return;
  }
  ASSERT_TRUE(other.LoadRecord(item, id));
  item.SetValue(value);
  ASSERT_TRUE(other.UpdateRecord(item));
}

// Another program with book `path` switches month closing on and locks the
// bookings through `date`.
inline void TheyLockUntil(const std::string& path, const foundation::CDate& date) {
  TheyStoreSetting(path, data::kOptLockMode, "1");
  TheyStoreSetting(path, data::kOptLockedUntil, std::to_string(date.GetPacked()));
}

}  // namespace taldor::test
