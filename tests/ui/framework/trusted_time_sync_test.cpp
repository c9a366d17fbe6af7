// Asking the time service in the background: the event loop runs on while
// the service stalls, and the answer (or its absence) arrives afterwards.
#include "ui/framework/trusted_time_sync.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <memory>
#include <optional>

#include "foundation/clock.h"
#include "foundation/trusted_time.h"
#include "tests/support/local_http_server.h"

namespace ui {
namespace {

class TrustedTimeSync : public testing::Test {
 protected:
  void TearDown() override {
    foundation::SetTimeServiceUrls({"", ""});
    foundation::SetTrustedTimeState(false, 0);
  }
  // Runs the event loop until `done` or `limitMs`, counting the ticks of a
  // 20 ms timer meanwhile.
  int RunUntil(const bool& done, int limitMs) {
    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
    tick.start(20);
    QElapsedTimer elapsed;
    elapsed.start();
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, [&] {
      if (done || elapsed.elapsed() > limitMs) loop.quit();
    });
    check.start(10);
    loop.exec();
    return ticks;
  }
};

// The start-up asked the service on the user-interface thread: a server
// that took the connection and never answered froze the new window.
TEST_F(TrustedTimeSync, AStalledServiceLeavesTheEventLoopRunningAndEndsInactive) {
  taldor::test::StalledLocalServer stalled;
  constexpr long kTimeoutMs = 1000;
  foundation::SetTimeServiceUrls({stalled.Url("/getutctime.php"), stalled.Url("/getutctime.php")},
                                 kTimeoutMs);
  foundation::SetTrustedTimeState(true, 42);
  QObject context;
  bool done = false;
  std::optional<bool> applied;
  QElapsedTimer elapsed;
  elapsed.start();
  AskTrustedTimeInBackground(&context, TrustedTimeAsk::kSync, [&](bool ok) {
    applied = ok;
    done = true;
  });
  EXPECT_LT(elapsed.elapsed(), 200) << "the ask waited for the service";
  const int ticks = RunUntil(done, 4 * kTimeoutMs);
  ASSERT_TRUE(done) << "no outcome arrived";
  EXPECT_TRUE(*applied);
  EXPECT_GE(elapsed.elapsed(), 2 * kTimeoutMs - 100) << "both servers were asked";
  EXPECT_GT(ticks, elapsed.elapsed() / 20 / 2) << "the event loop stalled";
  EXPECT_FALSE(foundation::IsTrustedTimeActive()) << "no answer: the plain clock counts";
}

TEST_F(TrustedTimeSync, AnAnswerArrivesOnTheContextsThread) {
  taldor::test::LocalHttpServer server;
  server.Answer(200, "2016-05-12 07:08:09");
  foundation::SetTimeServiceUrls({server.Url("/getutctime.php")});
  QObject context;
  bool done = false;
  bool onThread = false;
  AskTrustedTimeInBackground(&context, TrustedTimeAsk::kSync, [&](bool) {
    onThread = QThread::currentThread() == QCoreApplication::instance()->thread();
    done = true;
  });
  RunUntil(done, 5000);
  ASSERT_TRUE(done);
  EXPECT_TRUE(onThread);
  EXPECT_TRUE(foundation::IsTrustedTimeActive());
}

TEST_F(TrustedTimeSync, AnAnswerForAContextThatIsGoneIsDropped) {
  taldor::test::LocalHttpServer server;
  server.Answer(200, "2016-05-12 07:08:09");
  foundation::SetTimeServiceUrls({server.Url("/getutctime.php")});
  bool done = false;
  {
    QObject context;
    AskTrustedTimeInBackground(&context, TrustedTimeAsk::kSync, [&](bool) { done = true; });
  }
  const bool never = false;
  RunUntil(never, 1000);
  EXPECT_FALSE(done);
  EXPECT_FALSE(foundation::IsTrustedTimeActive());
}

}  // namespace
}  // namespace ui
