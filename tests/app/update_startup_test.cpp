#include "app/update_startup.h"

#include <gtest/gtest.h>

#include "app/core/app_info.h"
#include "app/core/cloud_state.h"
#include "app/core/update_check.h"
#include "app/news_dialog.h"
#include "foundation/user_interface.h"
#include "ui/framework/qt_user_interface.h"
#include "tests/support/scripted_answers.h"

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

}  // namespace
}  // namespace app
