#include "ui/framework/user_action_end.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "data/record_store.h"
#include "data/store_write_check.h"
#include "data/var_data.h"
#include "tests/support/foreign_lock.h"
#include "tests/support/scripted_answers.h"
#include "tests/ui/framework/qt_user_interface_scope.h"
#include "ui/framework/dialog_results.h"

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
// once, however often it writes. The message box it shows runs a modal loop
// of its own, deeper than the action's: that loop's rests leave the action
// open, so the action's next write is refused at once and told no more; the
// action ends when the loop that dispatched it rests. The user's next action
// waits and tells again.
TEST(UserActionEndTest, TheEventLoopEndsAnActionWhenItRests) {
  test::QtUserInterfaceScope qtUi;
  const std::string path = std::string(std::getenv("TALDOR_HOME")) + "/held.tdr";
  data::CVarBase store;
  store.SetFileName(path);
  ASSERT_TRUE(store.CreateBook());
  taldor::test::ForeignLock header(path, 0, 256);
  ASSERT_TRUE(header.Locked());
  ScriptedAnswers answers;
  answers.AnswerMessageAfterItsLoop(kIdOk, 300).AnswerMessage(kIdOk);
  bool openAfterTheMessage = false;
  std::chrono::steady_clock::duration writeAfterTheMessage{};
  RunAsAction([&] {
    Filler a;
    Filler b;
    EXPECT_FALSE(data::CheckStoreWrite(store.InsertRecord(a), store));
    openAfterTheMessage = data::UserActionWaited();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(data::CheckStoreWrite(store.InsertRecord(b), store));
    writeAfterTheMessage = std::chrono::steady_clock::now() - start;
  });
  EXPECT_TRUE(openAfterTheMessage) << "the message box's loop left the action open";
  EXPECT_LT(writeAfterTheMessage, std::chrono::milliseconds(500)) << "refused at once";
  EXPECT_EQ(answers.Shown().size(), 1u) << "one message in all";
  EXPECT_FALSE(data::UserActionWaited()) << "the action ended when the outer loop rested";
  std::chrono::steady_clock::duration secondWait{};
  RunAsAction([&] {
    Filler c;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(data::CheckStoreWrite(store.InsertRecord(c), store));
    secondWait = std::chrono::steady_clock::now() - start;
  });
  EXPECT_GE(secondWait, std::chrono::milliseconds(900));
  EXPECT_EQ(answers.Shown().size(), 2u);
}

// The name of the open book leading to another file (the book renamed away
// and a link put in its place) is told once per action, however often the
// action reads or writes, and again in the user's next action: the action
// ends when the loop that dispatched it rests, as one that waited does.
TEST(UserActionEndTest, ABookReplacedAtItsNameIsToldOncePerAction) {
  test::QtUserInterfaceScope qtUi;
  const std::string path = std::string(std::getenv("TALDOR_HOME")) + "/ersetzt.tdr";
  data::CVarBase store;
  store.SetFileName(path);
  ASSERT_TRUE(store.CreateBook());
  ASSERT_TRUE(store.HoldBook());
  std::rename(path.c_str(), (path + ".weg").c_str());
  {
    data::CVarBase other;
    other.SetFileName(path);
    ASSERT_TRUE(other.CreateBook());
  }
  ScriptedAnswers answers;
  answers.AnswerMessage(kIdOk).AnswerMessage(kIdOk);
  for (int action = 1; action <= 2; ++action) {
    RunAsAction([&] {
      Filler a;
      Filler b;
      EXPECT_FALSE(data::CheckStoreWrite(store.InsertRecord(a), store));
      EXPECT_FALSE(data::CheckStoreWrite(store.InsertRecord(b), store));
      EXPECT_FALSE(store.LoadRecord(a, 1));
    });
    EXPECT_EQ(answers.Shown().size(), static_cast<size_t>(action)) << "action " << action;
    EXPECT_FALSE(data::UserActionWaited()) << "action " << action;
  }
  std::remove(path.c_str());
  std::rename((path + ".weg").c_str(), path.c_str());
}

}  // namespace
}  // namespace ui
