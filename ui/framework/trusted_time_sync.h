#pragma once
// Asking the time service without holding up the user-interface thread: the
// request runs on a worker thread of its own, the answer is applied on the
// user-interface thread (foundation/trusted_time.h) by a queued call. The
// window stays responsive however long the service takes to answer or not.

#include <QObject>
#include <cstdint>
#include <functional>

namespace ui {

enum class TrustedTimeAsk {
  kSync,  // as SyncTrustedTime: no answer switches the trusted time off
  kHold,  // as OnTimeChange after a clock jump: no answer keeps the held time
};

// Asks the service on a worker thread and applies its answer through a
// queued call on the user-interface thread (not at all when `context` is
// gone by then; not when a later ask has started). `done` then runs there
// with whether the answer applied. Call on the user-interface thread.
void AskTrustedTimeInBackground(QObject* context, TrustedTimeAsk mode,
                                std::function<void(bool applied)> done = {});

// The clock jumped by `jumpSeconds`: the program's time is held at once
// (foundation::HoldTimeAcrossJump) and the service asked in the background;
// `holdWhenNoAnswer` chooses what no answer means (see TrustedTimeAsk).
void HoldTrustedTimeAcrossJump(QObject* context, int64_t jumpSeconds, bool holdWhenNoAnswer);

}  // namespace ui
