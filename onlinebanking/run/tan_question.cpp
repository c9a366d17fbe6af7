/*
 * Passes one number between threads under a mutex; the done mark, rechecked after each wake-up,
 * decides whether the wait is over.
 */
#include "onlinebanking/run/tan_question.h"

#include <chrono>

namespace onlinebanking {

void CRunAnswerSlot::Answer(int value) {
  {
    std::lock_guard lock(mutex_);
    if (done_) return;
    done_ = true;
    value_ = value;
  }
  answered_.notify_all();
}

int CRunAnswerSlot::Wait(const std::function<bool()>& stop) {
  std::unique_lock lock(mutex_);
  while (!done_) {
    // Called with the mutex held, so `stop` must not answer this same slot.
    if (stop && stop()) return -1;
    answered_.wait_for(lock, std::chrono::milliseconds(100));
  }
  return value_;
}

}  // namespace onlinebanking
