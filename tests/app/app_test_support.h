#pragma once
// Helpers of the application tests: the fake user interface and a pump for
// posted commands and deferred deletions.

#include <QApplication>
#include <filesystem>
#include <string>
#include <vector>

#include "app/page_registry.h"
#include "bookings/lock_dialogs.h"
#include "tests/data/book_test_support.h"
#include "tests/support/fake_user_interface.h"
#include "tests/support/scripted_answers.h"
#include "ui/framework/page_history.h"

namespace app::test {

using taldor::test::FakeUserInterface;

// A test that starts the program: it begins as a fresh process would, with
// no book open, the recent books read from the settings and no page
// builders but those the start registers, whatever earlier tests of the
// same process left behind.
class ProgramStartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    data::test::ForgetOpenBook();
    for (int page = 0; page <= 15; ++page) RegisterPageBuilder(page, nullptr);
    RegisterPageBuilder(ui::kOptionsPage, nullptr);
    RegisterPageBuilder(ui::kPrintPage, nullptr);
  }
};

// Scripts the closing choice (dialog 249): `button` (month-end or DATEV
// closing) is clicked, and the warning it asks, a message containing
// `warning`, is answered with `answer`.
inline void ChooseClosing(ui::ScriptedAnswers& answers, int button, int answer,
                          const std::string& warning) {
  answers.AnswerDialog(bookings::kClosingChoiceDialog, [button](ui::CNewDialog& dialog) {
    ui::ScriptedAnswers::ClickButton(dialog, button);
    return ui::kIdCancel;
  });
  answers.AnswerMessage(answer, warning);
}

// Runs posted commands and the deletion of replaced pages.
inline void Pump() {
  for (int i = 0; i < 3; ++i) {
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

inline bool Exists(const std::string& path) {
  std::error_code error;
  return std::filesystem::exists(path, error);
}

}  // namespace app::test
