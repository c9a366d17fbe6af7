// What the core tells the user while it holds records of the book: kept
// until the last hold ends (foundation::TellLater).
#include "foundation/user_interface.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/message_box_flags.h"

namespace foundation {
namespace {

// Records what reaches the installed interface, in order.
class Recorder : public IUserInterface {
 public:
  Recorder() { SetUserInterface(this); }
  ~Recorder() override { SetUserInterface(nullptr); }
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;
  int ShowMessage(const std::string& text, unsigned) override {
    shown.push_back(text);
    return 6;
  }
  void ShowFileError(const std::string& path, int) override { shown.push_back("error " + path); }
  std::vector<std::string> shown;
};

TEST(TellLater, WhatOnlyTellsWaitsForTheLastHoldAndAQuestionIsAskedAtOnce) {
  Recorder ui;
  {
    TellLater outer;
    EXPECT_TRUE(TellingLater());
    EXPECT_EQ(UserInterface().ShowMessage("eins", kMbIconWarning), 1) << "OK, unasked";
    {
      TellLater inner;
      UserInterface().ShowFileError("/tmp/x", 5);
    }
    EXPECT_TRUE(ui.shown.empty()) << "kept while a hold lives";
    // A question cannot wait for its answer.
    EXPECT_EQ(UserInterface().ShowMessage("frage", kMbYesNo | kMbIconQuestion), 6);
    EXPECT_EQ(ui.shown, std::vector<std::string>{"frage"});
    UserInterface().ShowMessage("zwei", kMbIconInformation);
  }
  EXPECT_FALSE(TellingLater());
  EXPECT_EQ(ui.shown, (std::vector<std::string>{"frage", "eins", "error /tmp/x", "zwei"}));
  // A message after the holds is shown at once.
  UserInterface().ShowMessage("drei", kMbOk);
  EXPECT_EQ(ui.shown.back(), "drei");
}

}  // namespace
}  // namespace foundation
