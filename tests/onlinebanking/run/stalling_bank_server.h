#pragma once
// The fake FinTS bank over HTTPS on 127.0.0.1, holding back its answer to
// the requests a test picks, as a bank server that stops answering: for
// tests of a cancel that must end a run under way.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "onlinebanking/fints/fints_transport.h"
#include "tests/onlinebanking/fake_bank/fake_fints_bank.h"
#include "tests/support/local_https_server.h"

namespace taldor::test {

// Serves `bank`; a request whose FinTS message `stallOn` picks is held back
// until Release (at most 20 s); the client's own time-outs are minutes.
class StallingBankServer {
 public:
  StallingBankServer(FakeFinTsBank& bank, std::function<bool(const std::string&)> stallOn)
      : server_([this, &bank, stallOn](const TestHttpRequest& request) {
          const std::string message = onlinebanking::DecodeFinTsBody(request.body);
          if (stallOn(message)) {
            std::unique_lock lock(mutex_);
            ++stalled_;
            released_.wait_for(lock, std::chrono::seconds(20), [this] { return release_; });
          }
          return TestHttpResponse{200, "text/plain", FakeBankHttpBody(bank, request.body), {}};
        }) {}
  ~StallingBankServer() { Release(); }
  void Release() {
    std::lock_guard lock(mutex_);
    release_ = true;
    released_.notify_all();
  }
  // Whether a request has been held back.
  bool HasStalled() {
    std::lock_guard lock(mutex_);
    return stalled_ > 0;
  }
  // Waits until a request is held back (at most 10 s).
  bool WaitForStall() {
    for (int i = 0; i < 500; ++i) {
      if (HasStalled()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }
  LocalHttpsServer& Server() { return server_; }

 private:
  std::mutex mutex_;
  std::condition_variable released_;
  bool release_ = false;
  int stalled_ = 0;
  LocalHttpsServer server_;
};

}  // namespace taldor::test
