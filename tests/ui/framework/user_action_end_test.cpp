#include "ui/framework/user_action_end.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>

#include "data/record_store.h"
#include "data/store_write_check.h"
#include "data/var_data.h"
#include "tests/support/foreign_lock.h"
#include "tests/support/scripted_answers.h"
#include "ui/framework/dialog_results.h"
#include "ui/framework/qt_user_interface.h"

namespace ui {
namespace {

struct Filler : data::CVarData {
  Filler() : CVarData(250) {}
};

// Runs `action` as the event loop's next event and returns once the loop
// has nothing more to do, as a click on a button does.
void RunAsAction(const std::function<void()>& action) {
  QEventLoop loop;
  QTimer::singleShot(0, &loop, [&] {
    action();
    QTimer::singleShot(50, &loop, &QEventLoop::quit);
  });
  loop.exec();
}

// One user action waits for a book another program holds and tells it
// once, however often it writes; the message box it shows runs a loop of
// its own that does not end the action. The user's next action waits and
// tells again.
TEST(UserActionEndTest, TheEventLoopEndsAnActionWhenItRests) {
  InstallQtUserInterface();
  const std::string path = std::string(std::getenv("TALDOR_HOME")) + "/held.tdr";
  data::CVarBase store;
  store.SetFileName(path);
  ASSERT_TRUE(store.CreateBook());
  taldor::test::ForeignLock header(path, 0, 256);
  ASSERT_TRUE(header.Locked());
  ScriptedAnswers answers;
  answers.AnswerMessage(kIdOk).AnswerMessage(kIdOk);
  std::chrono::steady_clock::duration secondWait{};
  RunAsAction([&] {
    Filler a;
    Filler b;
    EXPECT_FALSE(data::CheckStoreWrite(store.InsertRecord(a), store));
    EXPECT_TRUE(data::UserActionWaited());
    EXPECT_FALSE(data::CheckStoreWrite(store.InsertRecord(b), store));
  });
  EXPECT_FALSE(data::UserActionWaited());
  RunAsAction([&] {
    Filler c;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(data::CheckStoreWrite(store.InsertRecord(c), store));
    secondWait = std::chrono::steady_clock::now() - start;
  });
  EXPECT_GE(secondWait, std::chrono::milliseconds(900));
  EXPECT_EQ(answers.Shown().size(), 2u);
  foundation::SetUserInterface(nullptr);
  foundation::SetPeriodUi(nullptr);
}

}  // namespace
}  // namespace ui
