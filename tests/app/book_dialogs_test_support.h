#pragma once
// Shared set-up of the tests of the book and settings dialogs: the Qt user
// interface, the control library and the book dialogs installed, a fresh data folder, books made
// on demand, and a wait for queued calls.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "app/book_dialogs_qt.h"
#include "data/book_file.h"
#include "data/new_book.h"
#include "foundation/folders.h"
#include "foundation/user_interface.h"
#include "ui/controls/control_library.h"
#include "ui/controls/pickers.h"
#include "ui/framework/look.h"
#include "ui/framework/qt_user_interface.h"
#include "tests/support/scripted_answers.h"

namespace app::test {

inline std::string Home() { return std::string(std::getenv("TALDOR_HOME")) + "/"; }

inline void WriteFile(const std::string& path, size_t size) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << std::string(size, 'x');
}

// Runs queued calls until `done` holds (the worker's reports arrive as
// queued calls); fails the test after some 30 seconds rather than hanging it.
inline void RunUntil(const std::function<bool()>& done) {
  for (int i = 0; i < 15000 && !done(); ++i) {
    ui::ScriptedAnswers::RunPostedCommands();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ui::ScriptedAnswers::RunPostedCommands();
  EXPECT_TRUE(done()) << "what the test waits for did not happen within 30 s";
}

class BookDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(foundation::GetDataFilePath(""));
    foundation::SetUserInterface(&ui_);
    controls::InstallControlLibrary();
    controls::InstallPickerControls();
    InstallBookDialogs();
    data::ResetRecentBookFiles();
  }
  void TearDown() override {
    UninstallBookDialogs();
    foundation::SetUserInterface(nullptr);
    ui::ResetLookToDefaults();
  }
  // Creates the book `name` in the home folder with chart 1 and opens it.
  static std::string MakeBook(const std::string& name) {
    const std::string path = Home() + name;
    EXPECT_TRUE(data::CreateNewBookFile(path, 1, 1, "", 1900)) << path;
    return path;
  }
  static void ExpectNoProblems(const ui::ScriptedAnswers& answers) {
    for (const std::string& problem : answers.Problems()) ADD_FAILURE() << problem;
  }

  ui::QtUserInterface ui_;
};

}  // namespace app::test
