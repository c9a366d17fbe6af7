/*
 * Checks that the installed Qt dialogs answer the requests the data layer and the book commands
 * make through their dialog interfaces. BookDialogsTest installs them before each test and removes
 * them afterwards. Scripted answers must be queued before the request, because they are used up
 * while the modal call runs; ExpectNoProblems then reports whatever did not go as scripted.
 */
#include "app/book_dialogs_qt.h"

#include "app/core/book_commands.h"
#include "app/core/startup_settings.h"
#include "app/disk_search_dlg.h"
#include "app/eu_countries_page.h"
#include "app/page_registry.h"
#include "app/password_dlg.h"
#include "app/settings_page.h"
#include "data/book_dialogs.h"
#include "tests/app/book_dialogs_test_support.h"

namespace app::test {
namespace {

class InstalledDialogsTest : public BookDialogsTest {};

TEST_F(InstalledDialogsTest, RecordMenusReturnTheChosenCommand) {
  const std::vector<data::PopupMenuItem> items = {
      {101, "Erster", -1}, {0, "", -1}, {102, "Zweiter", -1}};
  ui::ScriptedAnswers answers;
  // The empty text stands for closing the menu without a choice, which the second call reports as
  // 0. The item with id 0 is a separator, shown as "-".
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
    // The repeat differs only in case and is still accepted; the spelling of the first field is
    // what the caller gets.
    ui::ScriptedAnswers::TypeText(dialog, kIdPasswordRepeat, "neu");
    ui::ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    return ui::kIdCancel;
  });
  std::string password;
  ASSERT_TRUE(data::BookFileDialogs().AskNewBookPassword("alt.tdr", password));
  EXPECT_EQ(password, "Neu");
  ExpectNoProblems(answers);
}

TEST_F(InstalledDialogsTest, PagesAndDiskSearchAreRegistered) {
  EXPECT_TRUE(HasPageBuilder(kPageSettings));
  EXPECT_TRUE(HasPageBuilder(12));
  // The builder hands over a bare pointer, so the test takes ownership here.
  std::unique_ptr<ui::CMainChildDlg> settings(BuildRegisteredPage(kPageSettings));
  EXPECT_NE(dynamic_cast<COptionDlg*>(settings.get()), nullptr);
  std::unique_ptr<ui::CMainChildDlg> countries(BuildRegisteredPage(12));
  EXPECT_NE(dynamic_cast<LaenderDlg*>(countries.get()), nullptr);

  ui::ScriptedAnswers answers;
  answers.AnswerDialog(kDiskSearchDialog, [](ui::CNewDialog&) { return ui::kIdCancel; });
  std::string path;
  EXPECT_FALSE(BookCommandDialogs().RunDiskSearchDialog(path));
  ExpectNoProblems(answers);
}

TEST_F(InstalledDialogsTest, UninstallRestoresTheCancellingDefaults) {
  // TearDown uninstalls again, so a second call must do no harm.
  UninstallBookDialogs();
  std::string path;
  EXPECT_FALSE(data::BookFileDialogs().RunOpenDialog({}, path));
  int32_t normal = 1900;
  int32_t reduced = 700;
  EXPECT_FALSE(data::RecordDialogs().RunCountryDialog(0, normal, reduced));
  EXPECT_FALSE(HasPageBuilder(kPageSettings));
}

}  // namespace
}  // namespace app::test
