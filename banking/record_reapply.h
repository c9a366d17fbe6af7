#pragma once
// Rewriting a record that was read earlier (by a walk, or before a long
// fetch) when another program may have saved it meanwhile: the store
// refuses a save over a newer version, so the newer version is loaded and
// the same change made to it.

#include <functional>

#include "data/var_data.h"

namespace banking {

enum class ReapplyResult {
  kWritten,  // the change is stored
  kSettled,  // the version at hand needs no change (or cannot take it):
             // nothing was written; `record` holds that version
  kGone,     // another program deleted the record meanwhile
  kFailed,   // the write failed (the store's LastError tells why)
};

// Makes `change` on `record` and rewrites it. `change` works on `record`
// as it stands and returns false when that version needs no change (or
// cannot take it). When another program saved the record since it was
// read, that version is loaded into `record` and `change` is made to it
// again, a few times at most.
ReapplyResult UpdateReapplying(data::CVarData& record, const std::function<bool()>& change);

}  // namespace banking
