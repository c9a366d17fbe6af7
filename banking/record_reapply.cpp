/*
 * Maps the outcome of the shared record-changing routine onto the four results callers here know.
 * The lambda ignores its record argument, so `change` must reach that same `record` through its
 * own captures.
 */
#include "banking/record_reapply.h"

#include "data/record_changes.h"

namespace banking {

ReapplyResult UpdateReapplying(data::CVarData& record, const std::function<bool()>& change) {
  switch (data::ChangeRecord(record, [&change](data::CVarData&) { return change(); })) {
    case data::ChangeOutcome::kWritten:
      return ReapplyResult::kWritten;
    case data::ChangeOutcome::kNotNeeded:
      return ReapplyResult::kSettled;
    case data::ChangeOutcome::kGone:
      return ReapplyResult::kGone;
    // A refused change and a failed write are one result to the caller.
    case data::ChangeOutcome::kRefused:
    case data::ChangeOutcome::kFailed:
      break;
  }
  return ReapplyResult::kFailed;
}

}  // namespace banking
