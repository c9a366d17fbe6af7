#include "platform/process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace platform {
namespace {

std::string Home() { return std::string(std::getenv("TALDOR_HOME")) + "/"; }

std::string Slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WaitUntilDone(const ExternalProgramRunState& record) {
  for (int i = 0; i < 1000 && record.running; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

TEST(Process, ArgumentsReachTheProgramIntact) {
  const std::string out = Home() + "args.txt";
  const std::vector<std::string> arguments = {"-c",
                                              "printf '%s|' \"$@\" > \"$0\"",
                                              out,
                                              "/import:/home/u/Meine Belege/\"neu\"/import.txt",
                                              "$(touch /tmp/x); `id`",
                                              "*"};
  EXPECT_EQ(RunProgramAndWait("sh", arguments), 0);
  EXPECT_EQ(Slurp(out), "/import:/home/u/Meine Belege/\"neu\"/import.txt|$(touch /tmp/x); `id`|*|");
}

TEST(Process, StartFailuresAreReported) {
  EXPECT_EQ(StartProgram("", "", {}), -1);
  EXPECT_EQ(StartProgram("/no/such/program", "", {}), -1);
  EXPECT_EQ(StartProgram("sh", "/no/such/folder", {"-c", "true"}), -1);
  ExternalProgramRunState record;
  EXPECT_FALSE(StartProgramWithWatcher("/no/such/program", "", {}, record));
  EXPECT_EQ(record.running, 0);
  EXPECT_EQ(record.process, 0);
}

TEST(Process, WatcherReportsTheEndWithExitCodeAndCommand) {
  const std::string folder = Home();
  ExternalProgramRunState record;
  std::atomic<int> told{0};
  record.window = [&](int command) { told = command; };
  record.commandId = 32801;
  ASSERT_TRUE(StartProgramWithWatcher("sh", folder, {"-c", "pwd > where.txt; exit 3"}, record));
  WaitUntilDone(record);
  EXPECT_EQ(record.running, 0);
  EXPECT_EQ(record.exitCode, 3u);
  EXPECT_EQ(told, 32801);
  EXPECT_EQ(Slurp(folder + "where.txt"), folder.substr(0, folder.size() - 1) + "\n");
}

TEST(Process, NoCommandIdOrNoWindowMeansNobodyIsTold) {
  for (int commandId : {0, 5}) {
    ExternalProgramRunState record;
    std::atomic<int> told{0};
    if (commandId == 0) record.window = [&](int command) { told = command; };
    record.commandId = commandId;
    ASSERT_TRUE(StartProgramWithWatcher("sh", "", {"-c", "exit 0"}, record));
    WaitUntilDone(record);
    EXPECT_EQ(told, 0) << commandId;
  }
}

TEST(Process, ACancelledWatchEndsSoonAndTellsNobody) {
  ExternalProgramRunState record;
  std::atomic<int> told{0};
  record.window = [&](int command) { told = command; };
  record.commandId = 7;
  // The program would run a minute; the cancelled watch must end within a
  // few of the watcher's polls, long before the program does. (It lets go of
  // the test's output, so the test runner does not wait for it.)
  ASSERT_TRUE(StartProgramWithWatcher(
      "sh", "", {"-c", "exec sleep 60 </dev/null >/dev/null 2>&1"}, record));
  // The cancel comes while the watcher is already polling the program, not
  // before its first look.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_EQ(record.running, 1);
  const auto cancelled = std::chrono::steady_clock::now();
  record.cancel = 1;
  WaitUntilDone(record);
  const auto took = std::chrono::steady_clock::now() - cancelled;
  EXPECT_EQ(record.running, 0) << "the cancelled watch is still waiting for the program";
  // Generous for a loaded machine, yet far below the program's minute.
  EXPECT_LT(took, std::chrono::seconds(5));
  EXPECT_EQ(told, 0);
}

}  // namespace
}  // namespace platform
