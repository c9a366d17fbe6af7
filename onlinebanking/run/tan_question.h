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

// The hand-over of a question with a number for an answer (the run
// dialog's askUser): -1 stands for "cancelled".
class CRunAnswerSlot {
 public:
  // The first answer counts; later ones are ignored.
  void Answer(int value);
  // Blocks until answered or until `stop` (polled every 100 ms) says so;
  // -1 when stopped.
  int Wait(const std::function<bool()>& stop);

 private:
  std::mutex mutex_;
  std::condition_variable answered_;
  bool done_ = false;
  int value_ = -1;
};

// Held by the queued call: answers -1 when destroyed unanswered.
class CRunAnswerGuard {
 public:
  explicit CRunAnswerGuard(std::shared_ptr<CRunAnswerSlot> slot) : slot_(std::move(slot)) {}
  CRunAnswerGuard(const CRunAnswerGuard&) = delete;
  CRunAnswerGuard& operator=(const CRunAnswerGuard&) = delete;
  ~CRunAnswerGuard() { slot_->Answer(-1); }
  void Answer(int value) { slot_->Answer(value); }

 private:
  std::shared_ptr<CRunAnswerSlot> slot_;
};

}  // namespace onlinebanking
