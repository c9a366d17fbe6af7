// The start-up's dialogs around a book that cannot be opened, driven with
// scripted answers.
#include "app/startup_dialogs.h"

#include <gtest/gtest.h>

#include <fstream>

#include "data/book_dialogs.h"
#include "data/book_file.h"
#include "data/new_book.h"
#include "data/record_store.h"
#include "tests/support/foreign_lock.h"
#include "foundation/program_settings.h"
#include "foundation/user_interface.h"
#include "ui/framework/qt_user_interface.h"
#include "tests/support/scripted_answers.h"
#include "ui/framework/template_controls.h"

namespace app {
namespace {

using ui::ScriptedAnswers;

// The trailing slash lets callers append a bare file name. TALDOR_HOME must be set before a test
// runs, because the string is built straight from getenv's result, which is null for an unset
// variable.
std::string Home() { return std::string(std::getenv("TALDOR_HOME")) + "/"; }

// A new-book dialog that chooses `path` with the empty chart.
class ScriptedNewBook : public data::IBookFileDialogs {
 public:
  // The object is registered for exactly its own lifetime. It has to outlive the dialog call it
  // answers, and afterwards the registration is null, not whatever was set before.
  ScriptedNewBook() { data::SetBookFileDialogs(this); }
  ~ScriptedNewBook() override { data::SetBookFileDialogs(nullptr); }
  bool RunNewBookDialog(data::NewBookChoice& choice) override {
    // An empty path plays the user's cancel and leaves the choice untouched.
    if (path.empty()) return false;
    choice.path = path;
    choice.chartType = 0;
    return true;
  }
  std::string path;
};

class StartupDialogsTest : public ::testing::Test {
 protected:
  // The interface, the dialogs and the recent-file list are shared by the whole process, so each
  // test sets them up afresh and starts with an empty list.
  void SetUp() override {
    ui::InstallQtUserInterface();
    InstallShellDialogs();
    foundation::CStammdaten().PutRecentFiles({});
    data::ResetRecentBookFiles();
  }
  void TearDown() override {
    SetStartupDialogs(nullptr);
    data::SetOldBookConverter(nullptr);
    foundation::SetUserInterface(nullptr);
  }
};

// The cast tells the shell's own dialogs from another implementation. SetUp installs no converter
// by itself, so the second check shows that InstallShellDialogs registers one too.
TEST_F(StartupDialogsTest, ShellDialogsAreInstalled) {
  EXPECT_NE(dynamic_cast<CStartupDialogs*>(&StartupDialogs()), nullptr);
  EXPECT_NE(data::OldBookConverter(), nullptr);
}

TEST_F(StartupDialogsTest, ErrorOpenShowsThePathAndRetriesOrGivesUp) {
  const std::string missing = Home() + "weg.tdr";
  struct Case {
    int button;
    bool result;
  };
  // OK asks for another try with the same path and Cancel gives up, so only the result differs and
  // the path stays as it was in both cases.
  for (const Case& c : {Case{ui::kIdOk, true}, Case{ui::kIdCancel, false}}) {
    ScriptedAnswers answers;
    answers.AnswerDialog(kErrorOpenDialog, [&](ui::CNewDialog& dialog) {
      const std::string text = ui::GetWindowCaption(dialog.GetDlgItem(kIdBookMessage));
      EXPECT_NE(text.find("Datei: '" + missing + "'"), std::string::npos) << text;
      // The click decides the outcome: the handler returns 0 for both buttons, yet the expected
      // results differ.
      ScriptedAnswers::ClickButton(dialog, c.button);
      return 0;
    });
    std::string path = missing;
    EXPECT_EQ(StartupDialogs().RunErrorOpenDialog(path), c.result) << c.button;
    EXPECT_EQ(path, missing) << c.button;
    EXPECT_TRUE(answers.Problems().empty()) << answers.Problems()[0];
  }
}

// After a book that another program was compacting, the dialog that offers
// to try again names that, not a wrong password.
TEST_F(StartupDialogsTest, NewOrOpenAfterABusyBookSaysSo) {
  const std::string book = Home() + "geteilt.tdr";
  ASSERT_TRUE(data::CreateNewBookFile(book, 0, 1, "", 1900));
  // The book made last may stay open here; another one is.
  ASSERT_TRUE(data::CreateNewBookFile(Home() + "offen.tdr", 0, 1, "", 1900));
  std::string path = book;
  ScriptedAnswers answers;
  answers.AnswerMessage(ui::kIdOk, "Benutzung");
  {
    // The lock is confined to this block so that it covers just the failing open. Without the
    // Locked() check, an open that fails for another reason could pass for a busy book.
    taldor::test::ForeignLock compaction(
        book, static_cast<off_t>(data::CVarBase::kPresenceOffset), 1);
    ASSERT_TRUE(compaction.Locked());
    EXPECT_FALSE(data::OpenBookFile(path, true));
    compaction.Release();
  }
  // The lock is already released here, so the flag tells how the last open ended, not whether the
  // book is busy now.
  EXPECT_TRUE(data::LastOpenFoundBookBusy());
  std::string text;
  answers.AnswerDialog(kNewOrOpenDialog, [&](ui::CNewDialog& dialog) {
    text = ui::GetWindowCaption(dialog.GetDlgItem(kIdBookMessage));
    // No button is clicked this time; the returned kIdCancel itself ends the dialog, and
    // RunNewOrOpenDialog reports false.
    return ui::kIdCancel;
  });
  EXPECT_FALSE(StartupDialogs().RunNewOrOpenDialog(path));
  EXPECT_NE(text.find("Benutzung"), std::string::npos) << text;
  EXPECT_EQ(text.find("Kennwort"), std::string::npos) << text;
  // Once the book opens, the flag is gone.
  ASSERT_TRUE(data::OpenBookFile(path, true));
  EXPECT_FALSE(data::LastOpenFoundBookBusy());
}

TEST_F(StartupDialogsTest, AnotherBookReplacesThePath) {
  const std::string other = Home() + "andere.tdr";
  // An empty file is enough, since the dialog only hands the path back and the test never opens
  // it.
  std::ofstream(other) << "";
  ScriptedAnswers answers;
  answers.AnswerDialog(kErrorOpenDialog, [&](ui::CNewDialog& dialog) {
    ScriptedAnswers::ClickButton(dialog, kIdOtherBook);
    EXPECT_FALSE(dialog.IsEnded()) << "a cancelled choice leaves the dialog open";
    ScriptedAnswers::ClickButton(dialog, kIdOtherBook);
    EXPECT_TRUE(dialog.IsEnded());
    return 0;
  });
  // The file choices are used up in order: the first click gets the empty one, which counts as
  // cancelled, and the second click gets the other book and ends the dialog.
  answers.ChooseFile("").ChooseFile(other);
  std::string path = Home() + "weg.tdr";
  EXPECT_TRUE(StartupDialogs().RunErrorOpenDialog(path));
  EXPECT_EQ(path, other);
  EXPECT_TRUE(answers.Problems().empty()) << answers.Problems()[0];
}

TEST_F(StartupDialogsTest, NewOrOpenCreatesANewBook) {
  ScriptedNewBook newBook;
  newBook.path = Home() + "neu.tdr";
  ScriptedAnswers answers;
  answers.AnswerDialog(kNewOrOpenDialog, [&](ui::CNewDialog& dialog) {
    const std::string text = ui::GetWindowCaption(dialog.GetDlgItem(kIdBookMessage));
    EXPECT_NE(text.find("korrekten Kennworts"), std::string::npos) << text;
    ScriptedAnswers::ClickButton(dialog, kIdNewBook);
    return 0;
  });
  // No open has just failed on a busy book, so the message speaks of the password, the counterpart
  // to the busy case above.
  std::string path = Home() + "geschuetzt.tdr";
  EXPECT_TRUE(StartupDialogs().RunNewOrOpenDialog(path));
  EXPECT_EQ(path, newBook.path);
  // The test creates no book itself, so this shows that the dialog has both made the chosen file
  // and opened it.
  EXPECT_EQ(data::GetCurrentBookFilePath(), newBook.path);
  EXPECT_TRUE(answers.Problems().empty()) << answers.Problems()[0];
}

}  // namespace
}  // namespace app
