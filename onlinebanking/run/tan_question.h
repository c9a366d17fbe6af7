#pragma once
// The hand-over of one question from a worker to the UI thread: the worker
// waits on the answer; the UI side answers once. When the UI side is gone
// before it answered (its queued call was dropped with the window, or the
// run was closed), the answer is "cancelled", never "confirmed".

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace onlinebanking {

class CTanAnswerSlot {
 public:
  // The first answer counts; later ones are ignored. `write` (may be empty)
  // runs only for the answer that counts, before the worker wakes, so what
  // it writes is never written after the worker went on. True when this
  // answer counted.
  bool Answer(bool confirmed, const std::function<void()>& write = {});
  // True once answered.
  bool IsAnswered();
  // Blocks the worker until answered; true only for a confirmed answer.
  bool Wait();

 private:
  std::mutex mutex_;
  std::condition_variable answered_;
  bool done_ = false;
  bool confirmed_ = false;
};

// Held by the queued call: answers "cancelled" when destroyed unanswered,
// so a call that is dropped without running still releases the worker.
class CTanAnswerGuard {
 public:
  explicit CTanAnswerGuard(std::shared_ptr<CTanAnswerSlot> slot) : slot_(std::move(slot)) {}
  CTanAnswerGuard(CTanAnswerGuard&&) = default;
  CTanAnswerGuard(const CTanAnswerGuard&) = delete;
  ~CTanAnswerGuard() {
    if (slot_) slot_->Answer(false);
  }
  void Answer(bool confirmed) {
    if (slot_) slot_->Answer(confirmed);
  }

 private:
  std::shared_ptr<CTanAnswerSlot> slot_;
};

}  // namespace onlinebanking
