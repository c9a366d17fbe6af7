#include "app/book_dialogs_qt.h"

#include "app/password_dlg.h"
#include "data/book_dialogs.h"
#include "tests/app/book_dialogs_test_support.h"

namespace app::test {
namespace {

class InstalledDialogsTest : public BookDialogsTest {};

TEST_F(InstalledDialogsTest, RecordMenusReturnTheChosenCommand) {
  const std::vector<data::PopupMenuItem> items = {
      {101, "Erster", -1}, {0, "", -1}, {102, "Zweiter", -1}};
  ui::ScriptedAnswers answers;
  answers.ChooseMenuEntry("Zweiter").ChooseMenuEntry("");
  EXPECT_EQ(data::RecordDialogs().TrackPopupMenu(items, 10, 10), 102);
  EXPECT_EQ(data::RecordDialogs().TrackPopupMenu(items, 10, 10), 0);
  ASSERT_EQ(answers.Shown().size(), 2u);
  EXPECT_EQ(answers.Shown()[0].text, "Erster|-|Zweiter");
  ExpectNoProblems(answers);
}

TEST_F(InstalledDialogsTest, NewPasswordForAnOldBook) {
  ui::ScriptedAnswers answers;
  answers.AnswerDialog(kPasswordSetDialog, [](ui::CNewDialog& dialog) {
    EXPECT_EQ(ui::GetWindowCaption(dialog.GetDlgItem(kIdPassword)), "");
    ui::ScriptedAnswers::TypeText(dialog, kIdPassword, "Neu");
    ui::ScriptedAnswers::TypeText(dialog, kIdPasswordRepeat, "neu");
    ui::ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    return ui::kIdCancel;
  });
  std::string password;
  ASSERT_TRUE(data::BookFileDialogs().AskNewBookPassword("alt.tdr", password));
  EXPECT_EQ(password, "Neu");
  ExpectNoProblems(answers);
}

TEST_F(InstalledDialogsTest, UninstallRestoresTheCancellingDefaults) {
  UninstallBookDialogs();
  std::string path;
  EXPECT_FALSE(data::BookFileDialogs().RunOpenDialog({}, path));
  int32_t normal = 1900;
  int32_t reduced = 700;
  EXPECT_FALSE(data::RecordDialogs().RunCountryDialog(0, normal, reduced));
}

}  // namespace
}  // namespace app::test
