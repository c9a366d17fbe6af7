#include "banking/record_reapply.h"

#include "data/record_store.h"

namespace banking {
namespace {

// Saves that keep meeting a newer version: another program is saving the
// record over and over; the last refusal is told.
constexpr int kTries = 4;

}  // namespace

ReapplyResult UpdateReapplying(data::CVarData& record, const std::function<bool()>& change) {
  data::CVarBase& store = record.GetStore();
  const int32_t id = record.GetRecordId();
  for (int tries = 1;; ++tries) {
    if (!change()) return ReapplyResult::kSettled;
    if (store.UpdateRecord(record)) return ReapplyResult::kWritten;
    if (store.LastError() != data::CVarBase::Error::kConflict || tries == kTries) {
      return ReapplyResult::kFailed;
    }
    if (!store.LoadRecord(record, id)) {
      // A load that met no error found no record of the id.
      return store.LastError() == data::CVarBase::Error::kNone ? ReapplyResult::kGone
                                                               : ReapplyResult::kFailed;
    }
  }
}

}  // namespace banking
