/*
 * Checks how the list of recent books is built and shortened, and how the open dialogs use it. The
 * row tests call the list functions directly on paths in the home folder. The dialog tests create
 * books, which enter the recent list with the newest on top, and then drive the dialog through a
 * handler. The open dialog posts its file choice, so a handler that needs it runs the posted
 * commands first.
 */
#include "app/open_dlg.h"

#include <QTreeWidget>

#include "ui/controls/multiline_list.h"

#include "app/core/open_dlg.h"
#include "app/open_tdrx_dlg.h"
#include "foundation/program_settings.h"
#include "tests/app/book_dialogs_test_support.h"

namespace app::test {
namespace {

// A row has two cells, and the first holds the file name and the full path on separate lines. For
// a missing file the grey tag stands on both lines and the info is "-". The 1500 bytes show as 2
// KB, so the size is not cut down to 1.
TEST(RecentBookRows, ExistingAndMissingFiles) {
  WriteFile(Home() + "verein.tdr", 1500);
  const std::vector<RecentBookRow> rows =
      BuildRecentBookRows({Home() + "verein.tdr", Home() + "weg.tdr"});
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].fileCell, "<blue>verein.tdr\n" + Home() + "verein.tdr");
  EXPECT_NE(rows[0].infoCell.find("\n<gray>(2 KB)"), std::string::npos) << rows[0].infoCell;
  EXPECT_EQ(rows[0].index, 0);
  EXPECT_EQ(rows[1].fileCell, "<gray>weg.tdr\n<gray>" + Home() + "weg.tdr");
  EXPECT_EQ(rows[1].infoCell, "-");
  EXPECT_EQ(rows[1].index, 1);
}

TEST(RecentBookRows, ShowsAtMostFive) {
  std::vector<std::string> seven;
  for (int i = 1; i <= 7; ++i) seven.push_back(Home() + "b" + std::to_string(i) + ".tdr");
  const std::vector<RecentBookRow> rows = BuildRecentBookRows(seven);
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[4].index, 4);
  // Removing one of them moves the sixth into view.
  const std::vector<RecentBookRow> after = BuildRecentBookRows(RemoveRecentBooks(seven, {2}));
  ASSERT_EQ(after.size(), 5u);
  // Index 2 is b3. Without it the list is b1, b2, b4, b5, b6, b7, and the fifth row shows b6.
  EXPECT_NE(after[4].fileCell.find("b6.tdr"), std::string::npos);
}

// The indexes refer to the list as passed in, not to one that shrinks: taking out 1 first would
// leave a, c, d, where 3 no longer hits d. Indexes outside the list change nothing, and a repeated
// one removes a single entry.
TEST(RecentBookRows, RemovalKeepsTheOrderAndIgnoresBadIndexes) {
  const std::vector<std::string> list = {"a", "b", "c", "d"};
  const struct {
    std::vector<int> indexes;
    std::vector<std::string> kept;
  } cases[] = {{{1, 3}, {"a", "c"}}, {{-1, 9}, {"a", "b", "c", "d"}}, {{0, 0}, {"b", "c", "d"}}};
  for (const auto& c : cases) {
    EXPECT_EQ(RemoveRecentBooks(list, c.indexes), c.kept) << ::testing::PrintToString(c.indexes);
  }
}

class OpenDialogTest : public BookDialogsTest {};

TEST_F(OpenDialogTest, PicksARecentBook) {
  const std::string first = MakeBook("erste.tdr");
  const std::string second = MakeBook("zweite.tdr");  // now at the top of the list
  ui::ScriptedAnswers answers;
  answers.AnswerDialog(kOpenDialog, [&](ui::CNewDialog& dialog) {
    ui::ScriptedAnswers::RunPostedCommands();  // the file choice opens at once
    QTreeWidget* list = static_cast<COpenDlg&>(dialog).List();
    EXPECT_EQ(list->topLevelItemCount(), 2);
    EXPECT_FALSE(dialog.GetDlgItem(ui::kIdOk)->isEnabled());
    // Row 1 is the older book, since the second one took the top. OK becomes available only
    // through this selection.
    list->topLevelItem(1)->setSelected(true);
    EXPECT_TRUE(dialog.GetDlgItem(ui::kIdOk)->isEnabled());
    ui::ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    // The dialog has already ended through OK, so this value does not count; the path of the first
    // book is still returned.
    return ui::kIdCancel;
  });
  // The empty name stands for a file choice that was cancelled, which leaves the open dialog
  // usable.
  answers.ChooseFile("");
  EXPECT_EQ(data::OpenBookFileWithDialog(), first);
  ExpectNoProblems(answers);
  // The dialog itself is shown first and the file choice second, so entry 1 tells the folder in
  // which the choice began.
  ASSERT_EQ(answers.Shown().size(), 2u);
  EXPECT_EQ(answers.Shown()[1].folder, Home());
}

TEST_F(OpenDialogTest, TheFileChoiceClosesBothDialogs) {
  MakeBook("erste.tdr");
  const std::string other = MakeBook("andere.tdr");
  ui::ScriptedAnswers answers;
  answers.AnswerDialog(kOpenDialog, [&](ui::CNewDialog& dialog) {
    ui::ScriptedAnswers::RunPostedCommands();
    // No button was clicked: choosing a file is enough to end the dialog with that file.
    EXPECT_TRUE(dialog.IsEnded());
    return ui::kIdCancel;
  });
  answers.ChooseFile(other);
  EXPECT_EQ(data::OpenBookFileWithDialog(), other);
  ExpectNoProblems(answers);
}

TEST_F(OpenDialogTest, RemovesSelectedBooksFromTheListAndSettings) {
  const std::string a = MakeBook("a.tdr");
  const std::string b = MakeBook("b.tdr");
  const std::string c = MakeBook("c.tdr");  // list: c, b, a
  ui::ScriptedAnswers answers;
  answers.AnswerDialog(kOpenDialog, [&](ui::CNewDialog& dialog) {
    auto& open = static_cast<COpenDlg&>(dialog);
    QTreeWidget* list = open.List();
    // Selects c and a, the two ends of the list, so that only b in the middle stays.
    list->topLevelItem(0)->setSelected(true);
    list->topLevelItem(2)->setSelected(true);
    open.OnCommand(kCmdRemoveFromList);
    EXPECT_EQ(list->topLevelItemCount(), 1);
    EXPECT_FALSE(dialog.GetDlgItem(ui::kIdOk)->isEnabled());
    open.OnOK();  // nothing selected: nothing happens
    EXPECT_FALSE(dialog.IsEnded());
    return ui::kIdCancel;
  });
  answers.ChooseFile("");
  COpenDlg dialog;
  EXPECT_EQ(dialog.DoModal(), ui::kIdCancel);
  EXPECT_EQ(data::GetRecentBookFiles(), (std::vector<std::string>{b}));
  foundation::CStammdaten settings;
  // The remaining book moves up to the first entry and the other two are cleared; an old path left
  // there could bring a removed book back into the list.
  EXPECT_EQ(settings.GetLocal("LastFile1", "?"), b);
  EXPECT_EQ(settings.GetLocal("LastFile2", "?"), "");
  EXPECT_EQ(settings.GetLocal("LastFile3", "?"), "");
  ExpectNoProblems(answers);
}

// The folder button opens a file choice whose answer replaces the target, and OK hands the new
// target back in m_strTarget.
TEST_F(OpenDialogTest, ContainerDialogShowsAndReturnsTheTarget) {
  ui::ScriptedAnswers answers;
  answers.AnswerDialog(kOpenContainerDialog, [&](ui::CNewDialog& dialog) {
    EXPECT_EQ(ui::GetWindowCaption(dialog.GetDlgItem(kIdContainerTarget)), Home() + "verein.tdr");
    ui::ScriptedAnswers::ClickButton(dialog, kIdContainerChooseFolder);
    ui::ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    return ui::kIdCancel;
  });
  answers.ChooseFile(Home() + "Buecher/verein.tdr");
  COpenTdrXDlg dialog;
  dialog.m_strSource = Home() + "VEREIN.TDRX";
  dialog.m_strTarget = Home() + "verein.tdr";
  ASSERT_EQ(dialog.DoModal(), ui::kIdOk);
  EXPECT_EQ(dialog.m_strTarget, Home() + "Buecher/verein.tdr");
  ASSERT_EQ(answers.Shown().size(), 2u);
  // The choice is offered the bare file name, without the folder of the current target.
  EXPECT_EQ(answers.Shown()[1].path, "verein.tdr");
  ExpectNoProblems(answers);
}

}  // namespace
}  // namespace app::test
