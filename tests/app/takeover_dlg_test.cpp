// Old book files converted through the installed converter and its takeover
// dialog, on the worker thread, with the user's answers scripted.
#include "app/takeover_dlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QThread>
#include <filesystem>

#include "app/core/startup_book.h"
#include "banking/banking_item.h"
#include "data/account.h"
#include "data/book_dialogs.h"
#include "data/book_file.h"
#include "data/booking.h"
#include "data/new_book.h"
#include "data/old_settings.h"
#include "foundation/folders.h"
#include "foundation/program_settings.h"
#include "foundation/user_interface.h"
#include "platform/registry.h"
#include "tests/data/old_book_test_support.h"
#include "ui/framework/qt_user_interface.h"
#include "tests/support/scripted_answers.h"
#include "ui/framework/template_controls.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// File names are appended directly, hence the slash at the end. The variable must exist in the
// environment, as getenv's result is used without a fallback.
std::string Home() { return std::string(std::getenv("TALDOR_HOME")) + "/"; }

// Lets the dialog's queued calls run until it has ended; fails the test
// after 30 seconds rather than hanging it.
void WaitUntilEnded(ui::CNewDialog& dialog) {
  // The dialog lives on this thread while the conversion runs on a worker, so the worker's queued
  // calls arrive only when events are processed here. The short sleep keeps the loop from taking a
  // whole processor core.
  QElapsedTimer timer;
  timer.start();
  while (!dialog.IsEnded() && timer.elapsed() < 30000) {
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(1);
  }
  // A failed ASSERT returns from this helper only; the calling handler carries on with its own
  // checks.
  ASSERT_TRUE(dialog.IsEnded()) << "the dialog did not end within 30 s";
}

class TakeoverDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::InstallQtUserInterface();
    InstallOldBookConverter();
    // The running test's name goes into the file name, so tests that share a home folder do not
    // collide over this book.
    previous_ = Home() + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".tdr";
    // This book is open before each takeover, which lets the tests check that a failed or
    // cancelled one leaves it as the current book.
    ASSERT_TRUE(data::CreateNewBookFile(previous_, 0, 1, "", 1900));
  }
  void TearDown() override {
    data::SetOldBookConverter(nullptr);
    foundation::SetUserInterface(nullptr);
  }

  // No book is named, so the rows counted are those of whichever book is open at the time of the
  // call.
  template <typename Record>
  static int Count() {
    int count = 0;
    Record record;
    while (record.ReadNext()) ++count;
    return count;
  }

  std::string previous_;
};

TEST_F(TakeoverDialogTest, OldBookEndsAsANewBookWithItsRecords) {
  // The rows refer to each other: the booking's last field, 17, is the number the UMSATZ row
  // begins with. Both carry the amount -50000, which is expected again in the new book.
  const std::string old = data::test::WriteOldBook(
      "alt",
      {"OPTION=1;-1;KASSEKONTO;1010", "KONTO=1;12;Miete;4210;2;1900;-500;0;0;Mietzahlung",
       "BANKKONTO=1;-1;PayPal;1", "UMSATZ=17;-1;Umsatz;0;1.1.2010;-50000;1;DE1;BIC;Vermieter",
       "BUCHUNG=1;-1;Miete Januar;2.1.2010;1010;4210;7;-50000;1900;17"});
  ui::ScriptedAnswers answers;
  answers.AnswerMessage(1, "alt.bhg");
  answers.AnswerDialog(kTakeoverDialog, [](ui::CNewDialog& dialog) {
    EXPECT_NE(ui::GetWindowCaption(dialog.GetDlgItem(kIdTakeoverTitle)).find("alt.bhg"),
              std::string::npos);
    WaitUntilEnded(dialog);
    // The status keeps the text of the last step after the dialog has ended, so reading it here
    // shows that the run got as far as adjusting the bookings.
    EXPECT_EQ(ui::GetWindowCaption(dialog.GetDlgItem(kIdTakeoverStatus)), "Buchungen anpassen...");
    EXPECT_NE(static_cast<CUebernahmeDlg&>(dialog).ProgressBar(), nullptr);
    return 0;
  });

  // The path goes in as the old file and comes back as the new one: alt.bhg becomes alt.tdr, and
  // the old file is kept under its name with .old added.
  std::string path = old;
  ASSERT_TRUE(data::OpenBookFile(path, true));
  EXPECT_TRUE(answers.Problems().empty()) << answers.Problems()[0];
  EXPECT_EQ(path, Home() + "alt.tdr");
  EXPECT_EQ(data::GetCurrentBookFilePath(), path);
  EXPECT_TRUE(fs::exists(old + ".old"));

  std::vector<int32_t> numbers;
  data::CKonto account;
  while (account.ReadNext()) numbers.push_back(account.m_number);
  // The account is searched for among all rows, so the check does not depend on its position or on
  // other accounts in the new book.
  EXPECT_NE(std::find(numbers.begin(), numbers.end(), 4210), numbers.end());
  data::CBuchung booking;
  ASSERT_TRUE(booking.ReadNext());
  EXPECT_EQ(booking.m_text, "Miete Januar");
  EXPECT_EQ(booking.m_amount, -50000);
  EXPECT_NE(booking.m_bankItemId, 0) << "the booking points at its taken-over transaction";
  booking.ReleaseStore();
  banking::CBankingItem item;
  ASSERT_TRUE(item.ReadNext());
  EXPECT_EQ(item.m_amount, -50000);
  EXPECT_EQ(item.m_counterpartyName, "Vermieter");
  item.ReleaseStore();
  // The rows read from the old file are not kept after the takeover.
  EXPECT_EQ(data::GetTextTableSet().GetRowCount("BUCHUNG"), 0);
}

TEST_F(TakeoverDialogTest, CancelDuringTheRunLeavesNoHalfBook) {
  std::vector<std::string> lines;
  // Three thousand rows give the worker enough to do that the cancel normally arrives while it is
  // still converting.
  for (int i = 1; i <= 3000; ++i) {
    lines.push_back("BUCHUNG=" + std::to_string(i) + ";-1;Beleg;2.1.2010;1000;4210;" +
                    std::to_string(i) + ";100;1900;0");
  }
  const std::string old = data::test::WriteOldBook("gross", lines);
  ui::ScriptedAnswers answers;
  answers.AnswerMessage(1, "gross.bhg");
  answers.AnswerDialog(kTakeoverDialog, [](ui::CNewDialog& dialog) {
    // The state is read before the click, because the worker may already have finished by then.
    // Only if it was running and the dialog is still open must the button be disabled, which shows
    // that the cancel was accepted and the dialog is waiting for the worker to stop.
    const bool wasRunning = static_cast<CUebernahmeDlg&>(dialog).IsRunning();
    ui::ScriptedAnswers::ClickButton(dialog, ui::kIdCancel);
    if (wasRunning && !dialog.IsEnded()) {
      EXPECT_FALSE(dialog.GetDlgItem(ui::kIdCancel)->isEnabled());
    }
    WaitUntilEnded(dialog);
    EXPECT_EQ(dialog.Result(), ui::kIdCancel);
    return 0;
  });

  std::string path = old;
  EXPECT_FALSE(data::OpenBookFile(path, true));
  EXPECT_TRUE(answers.Problems().empty()) << answers.Problems()[0];
  EXPECT_FALSE(fs::exists(Home() + "gross.tdr")) << "the half-converted book is removed";
  EXPECT_TRUE(fs::exists(old));
  EXPECT_FALSE(fs::exists(old + ".old"));
  // The earlier book is current again, and the count of zero below shows that none of the 3000
  // bookings ended up in it.
  EXPECT_EQ(data::GetCurrentBookFilePath(), previous_);
  EXPECT_EQ(Count<data::CBuchung>(), 0);
}

// Escape takes the place of the Cancel button here, and the outcome must be the same: no new book,
// and the earlier one still current.
TEST_F(TakeoverDialogTest, ClosingTheWindowWhileRunningCancelsLikeTheButton) {
  std::vector<std::string> lines;
  // The accounts get the numbers 5001 to 8000, so no two rows share one.
  for (int i = 1; i <= 3000; ++i)
    lines.push_back("KONTO=" + std::to_string(i) + ";-1;K;" + std::to_string(5000 + i));
  const std::string old = data::test::WriteOldBook("fenster", lines);
  ui::ScriptedAnswers answers;
  answers.AnswerMessage(1, "fenster.bhg");
  answers.AnswerDialog(kTakeoverDialog, [](ui::CNewDialog& dialog) {
    ui::ScriptedAnswers::PressKey(dialog, Qt::Key_Escape);
    WaitUntilEnded(dialog);
    return 0;
  });
  std::string path = old;
  EXPECT_FALSE(data::OpenBookFile(path, true));
  EXPECT_FALSE(fs::exists(Home() + "fenster.tdr"));
  EXPECT_EQ(data::GetCurrentBookFilePath(), previous_);
}

TEST_F(TakeoverDialogTest, UnreadableOldBookIsReportedAndNothingIsCreated) {
  // The question, then one file error that names the missing file's reason.
  ui::ScriptedAnswers answers;
  answers.AnswerMessage(1, "fehlt.bhg").AnswerMessage(1, "No such file or directory");
  // This file is never written, so the conversion fails on reading it once the question has been
  // answered.
  std::string path = Home() + "fehlt.bhg";
  EXPECT_FALSE(data::ConvertOldBookFile(path, false));
  EXPECT_FALSE(fs::exists(Home() + "fehlt.tdr"));
  EXPECT_EQ(data::GetCurrentBookFilePath(), previous_);
}

TEST_F(TakeoverDialogTest, FirstStartConvertsTheFirstGenerationsLastBook) {
  const std::string oldFolder = Home() + "alt_programm/";
  fs::create_directories(oldFolder + "daten");
  const std::string old = data::test::WriteOldBook(
      "erstes", {"KONTO=1;-1;Porto;4910;2;1900;0;0;0;",
                 "BUCHUNG=1;-1;Briefmarken;3.3.2009;1000;4910;1;-550;1900;0"});
  // The registry entry leads to the old program's folder. The known install paths are reset after
  // it is written and before the old settings are used, so that those settings belong to this
  // folder; the reset after the takeover keeps the folder from reaching later tests.
  ASSERT_TRUE(platform::WriteRegistryString("HKEY_CURRENT_USER/Software/Morvane/Taldor/Taldor",
                                            "Path", oldFolder));
  data::ResetOldInstallPaths();
  // The stored value has ",1" after the file name. It must not end up in the path, since the book
  // expected below is plain erstes.tdr.
  data::CGlobalStammdaten1().PutGlobal("lastfile", old + ",1");

  ui::ScriptedAnswers answers;
  // The messages are expected in this order: the welcome first, then the question that names the
  // old book.
  answers.AnswerMessage(1, "Willkommen").AnswerMessage(1, "erstes.bhg");
  answers.AnswerDialog(kTakeoverDialog, [](ui::CNewDialog& dialog) {
    WaitUntilEnded(dialog);
    return 0;
  });
  foundation::CStammdaten settings;
  // The recent list is emptied in the settings and then reset in the data layer, so the start
  // finds no book of its own and turns to the old program's last one.
  settings.PutRecentFiles({});
  data::ResetRecentBookFiles();
  std::string bookPath;
  StartupBookResult result;
  RunOnceTakeover(settings, bookPath, result);
  data::ResetOldInstallPaths();
  EXPECT_TRUE(answers.Problems().empty()) << answers.Problems()[0];
  EXPECT_TRUE(result.tookOverBook);
  // The new book goes into the data folder and the source keeps its name, unlike a direct open of
  // an old file, which renames it to .old.
  EXPECT_EQ(bookPath, foundation::GetDataFilePath("erstes.tdr"));
  EXPECT_EQ(settings.GetGlobal("Uebernahme7", ""), "1");
  EXPECT_TRUE(fs::exists(old)) << "the old program's own file stays where it was";
  ASSERT_EQ(data::GetCurrentBookFilePath(), bookPath);
  data::CBuchung booking;
  ASSERT_TRUE(booking.ReadNext());
  EXPECT_EQ(booking.m_text, "Briefmarken");
  EXPECT_EQ(booking.m_amount, -550);
  booking.ReleaseStore();
}

}  // namespace
}  // namespace app
