/*
 * Drives the password prompt and the password-setting dialog with scripted answers in place of a
 * user. Each test registers its dialog and message answers first and then runs the dialog, because
 * the handlers are called while it is open; ExpectNoProblems checks the script at the end. A
 * handler's return value decides the result only if the dialog is still open, so the handlers can
 * return Cancel even after an OK click that was accepted.
 */
#include "app/password_dlg.h"

#include "data/option_cache.h"
#include "tests/app/book_dialogs_test_support.h"

namespace app::test {
namespace {

class PasswordDialogTest : public BookDialogsTest {};

TEST_F(PasswordDialogTest, RefusesAWrongPasswordAndStaysOpen) {
  const std::string book = MakeBook("geschuetzt.tdr");
  ASSERT_TRUE(data::GetOptionCache().SetBookPassword("Geheim"));
  ui::ScriptedAnswers answers;
  answers.AnswerDialog(kPasswordAskDialog, [](ui::CNewDialog& dialog) {
    EXPECT_EQ(ui::GetWindowCaption(dialog.GetDlgItem(kIdPasswordBookName)),
              "<big><b>geschuetzt.tdr");
    ui::ScriptedAnswers::TypeText(dialog, kIdPassword, "falsch");
    ui::ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    EXPECT_FALSE(dialog.IsEnded());
    // "Geheim" with the case of every letter swapped: the check ignores case, so this second try
    // in the same open dialog is accepted.
    ui::ScriptedAnswers::TypeText(dialog, kIdPassword, "gEHEIM");
    ui::ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    EXPECT_TRUE(dialog.IsEnded());
    return ui::kIdCancel;
  });
  // Answers the box raised by the click with "falsch"; it has to be registered before
  // AskBookPassword runs the handler.
  answers.AnswerMessage(ui::kIdOk, "Das Kennwort ist nicht korrekt");
  EXPECT_TRUE(data::AskBookPassword(book));
  ExpectNoProblems(answers);
}

TEST_F(PasswordDialogTest, CancelKeepsTheBookClosed) {
  const std::string book = MakeBook("geschuetzt.tdr");
  ASSERT_TRUE(data::GetOptionCache().SetBookPassword("Geheim"));
  ui::ScriptedAnswers answers;
  answers.AnswerDialog(kPasswordAskDialog, [](ui::CNewDialog&) { return ui::kIdCancel; });
  EXPECT_FALSE(data::AskBookPassword(book));
  ExpectNoProblems(answers);
}

TEST_F(PasswordDialogTest, SettingThePassword) {
  const struct {
    const char* name;
    bool hadPassword;
    const char* first;  // nullptr: leave the fields as they are
    const char* second;
    bool changed;
    // An empty password stands both for "kept" and for "removed"; m_bChanged tells them apart,
    // false in the first case and true in the second.
    const char* password;
  } cases[] = {
      {"ok without typing keeps it", true, nullptr, nullptr, false, ""},
      {"both empty remove it", true, "", "", true, ""},
      {"case does not matter", false, "Neu", "NEU", true, "Neu"},
  };
  for (const auto& c : cases) {
    ui::ScriptedAnswers answers;
    answers.AnswerDialog(kPasswordSetDialog, [&](ui::CNewDialog& dialog) {
      if (c.first != nullptr) {
        ui::ScriptedAnswers::TypeText(dialog, kIdPassword, c.first);
        ui::ScriptedAnswers::TypeText(dialog, kIdPasswordRepeat, c.second);
      }
      ui::ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
      return ui::kIdCancel;
    });
    CKennwortFestlegenDlg dialog;
    // Set before DoModal, as the dialog starts from whether the book already has a password.
    dialog.m_bHasPassword = c.hadPassword;
    ASSERT_EQ(dialog.DoModal(), ui::kIdOk) << c.name;
    EXPECT_EQ(dialog.m_bChanged, c.changed) << c.name;
    EXPECT_EQ(dialog.m_strPassword, c.password) << c.name;
    ExpectNoProblems(answers);
  }
}

TEST_F(PasswordDialogTest, DifferentEntriesAreRefused) {
  ui::ScriptedAnswers answers;
  answers.AnswerDialog(kPasswordSetDialog, [](ui::CNewDialog& dialog) {
    ui::ScriptedAnswers::TypeText(dialog, kIdPassword, "eins");
    ui::ScriptedAnswers::TypeText(dialog, kIdPasswordRepeat, "zwei");
    ui::ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    EXPECT_FALSE(dialog.IsEnded());
    // The refused OK left the dialog open, so here Cancel does end it and becomes DoModal's
    // result.
    return ui::kIdCancel;
  });
  answers.AnswerMessage(ui::kIdOk, "Kennwörter stimmen nicht überein");
  CKennwortFestlegenDlg dialog;
  EXPECT_EQ(dialog.DoModal(), ui::kIdCancel);
  ExpectNoProblems(answers);
}

}  // namespace
}  // namespace app::test
