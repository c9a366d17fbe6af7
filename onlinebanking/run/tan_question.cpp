#include "onlinebanking/run/tan_question.h"

namespace onlinebanking {

bool CTanAnswerSlot::Answer(bool confirmed, const std::function<void()>& write) {
  {
    std::lock_guard lock(mutex_);
    if (done_) return false;
    if (write) write();
    done_ = true;
    confirmed_ = confirmed;
  }
  answered_.notify_all();
  return true;
}

bool CTanAnswerSlot::IsAnswered() {
  std::lock_guard lock(mutex_);
  return done_;
}

bool CTanAnswerSlot::Wait() {
  std::unique_lock lock(mutex_);
  answered_.wait(lock, [this] { return done_; });
  return confirmed_;
}

}  // namespace onlinebanking
