/*
 * Checks what the start-up gets from its online services: pending news, cloud usage, the facts for
 * the update check, and a check that must not block the event loop. News, cloud usage, application
 * information and the installed user interface are shared by the whole process. The tests
 * therefore set them first and put them back at the end, and a new test has to do the same.
 */
#include "app/update_startup.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <memory>

#include "app/core/app_info.h"
#include "app/core/cloud_state.h"
#include "app/core/update_check.h"
#include "app/news_dialog.h"
#include "foundation/ini_settings.h"
#include "foundation/user_interface.h"
#include "tests/support/local_http_server.h"
#include "tests/support/scripted_answers.h"
#include "ui/framework/qt_user_interface.h"

namespace app {
namespace {

TEST(OnlineStartupServices, NewsIsShownOnlyWhenTheLastAnswerBroughtAText) {
  ui::InstallQtUserInterface();
  OnlineStartupServices services;
  GetServerNews() = ServerNews{};
  ui::ScriptedAnswers quiet;
  EXPECT_FALSE(services.ShowNewsIfPending());
  EXPECT_TRUE(quiet.Shown().empty());

  GetServerNews() = ServerNews{"Neuigkeiten", "", "", 0};
  ui::ScriptedAnswers answers;
  // The dialog is cancelled, so the result is false here as well as without news; only the script
  // shows whether it was opened.
  answers.AnswerDialog(kNewsDialog, [](ui::CNewDialog&) { return ui::kIdCancel; });
  EXPECT_FALSE(services.ShowNewsIfPending());
  EXPECT_TRUE(answers.Problems().empty());
  GetServerNews() = ServerNews{};
  foundation::SetUserInterface(nullptr);
}

TEST(OnlineStartupServices, CloudStateReachesTheStartUp) {
  OnlineStartupServices services;
  EXPECT_FALSE(services.IsCloudConnected());
  CloudUsage& usage = GetCloudUsage();
  usage.m_nUsedB = 60;
  usage.m_nLimitB = 100;
  usage.m_nUsedC = 3;
  usage.m_nLimitC = 4;
  const CloudUsageValues values = services.CloudUsage();
  EXPECT_EQ(values.usedB, 60);
  EXPECT_EQ(values.limitB, 100);
  // The two pairs give 60 of 100, or 60 percent, and 3 of 4, or 75 percent; the higher one is
  // reported.
  EXPECT_EQ(CloudUsagePercent(values), 75);
  usage = CloudUsage();
}

TEST(OnlineStartupServices, UpdateFactsComeFromTheApplicationInformation) {
  ResetAppInfo();
  FillProgramAppInfo(GetAppInfo());
  const UpdateProgram program = CurrentUpdateProgram();
  EXPECT_EQ(program.version, GetVersionNumber());
  EXPECT_EQ(program.product, static_cast<int>(GetProductNumber()));
  EXPECT_EQ(program.serverAddress, GetHomeWebAddress());
  EXPECT_NE(program.makerAddress.back(), '/');
  ResetAppInfo();
}

// The start-up update check asked the maker's server on the user-interface
// thread: a server that took the connection and never answered held the
// new window until the transfer's time-out.
TEST(OnlineStartupServices, TheStartUpCheckLeavesTheEventLoopRunningWhileTheServerStalls) {
  ui::InstallQtUserInterface();
  ui::ScriptedAnswers quiet;
  GetServerNews() = ServerNews{};
  static OnlineStartupServices services;  // outlives the answer, as the program's does
  bool answered = false;
  // The callback refers to a local variable while the services object is static, so it has to be
  // cleared before the test returns.
  services.m_answered = [&answered] { answered = true; };
  {
    auto stalled = std::make_unique<taldor::test::StalledLocalServer>();
    const std::string url = stalled->Url("");
    foundation::CUniStammdaten().PutGlobal("MakerWebHost",
                                           url.substr(std::string("http://").size()) + "/update");
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_FALSE(services.RunAutomaticUpdateCheck("Taldor9.exe"));
    EXPECT_LT(elapsed.elapsed(), 200) << "the check waited for the server";

    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
    tick.start(20);
    QEventLoop loop;
    QTimer::singleShot(600, &loop, &QEventLoop::quit);
    loop.exec();
    // 600 ms at one tick per 20 ms would give about 30; asking for more than half of that leaves
    // room for a slow machine.
    EXPECT_GT(ticks, 15) << "the event loop stalled";
    // Shows that the server really was still holding the request while the ticks were counted.
    EXPECT_FALSE(answered);
  }  // the server goes away: the waiting request fails
  QElapsedTimer waiting;
  waiting.start();
  // The end of the check arrives through the event loop, so events must be processed while
  // waiting. The limit of 20 seconds turns a lost answer into a failure instead of an endless
  // loop.
  while (!answered && waiting.elapsed() < 20000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  EXPECT_TRUE(answered) << "the end of the check never arrived";
  EXPECT_TRUE(quiet.Shown().empty()) << "no answer: the automatic check stays silent";
  services.m_answered = {};
  foundation::SetUserInterface(nullptr);
}

}  // namespace
}  // namespace app
