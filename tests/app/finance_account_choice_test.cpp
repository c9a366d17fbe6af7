// The choice of one finance account on the evaluation pages: a menu with up
// to 20 accounts, the pick-one-account dialog (242) with more; and the
// profit-and-loss options' account link.
#include <gtest/gtest.h>

#include <QComboBox>

#include "app/book_dialogs_qt.h"
#include "app/core/print_options_dlg.h"
#include "app/print_options_dlg.h"
#include "bookings/account_choice.h"
#include "bookings/account_dlg_install.h"
#include "evaluations/account_totals_page.h"
#include "tests/evaluations/report_test_support.h"
#include "ui/controls/control_library.h"
#include "ui/framework/dialog_results.h"
#include "ui/framework/look.h"
#include "ui/framework/scripted_answers.h"
#include "ui/framework/template_controls.h"

namespace app {
namespace {

// Adds the control library and the book and account dialogs to the report book fixture. Each test
// queues its answers in ScriptedAnswers first and only then sends the command, because menus and
// dialogs are answered while that command runs.
class FinanceAccountChoiceTest : public evaluations::test::ReportBookTest {
 protected:
  void SetUp() override {
    ReportBookTest::SetUp();
    controls::InstallControlLibrary();
    InstallBookDialogs();
    bookings::InstallAccountDialogs();
    // The page state lives outside the page, so an account chosen in one test would still be
    // chosen in the next.
    evaluations::GetTotalsPageState() = evaluations::TotalsPageState();
  }
  void TearDown() override {
    bookings::UninstallAccountDialogs();
    UninstallBookDialogs();
    ui::ResetLookToDefaults();
    ReportBookTest::TearDown();
  }
  // Adds finance accounts 1300, 1301, ... until the book has `count`.
  void FillFinanceAccounts(int count) {
    // Starts at 2 because the report book already brings two finance accounts, 1000 Kasse and 1200
    // Bank. A count of 20 thus adds the 18 accounts 1302 to 1319.
    for (int i = 2; i < count; ++i) {
      AddAccount(1300 + i, data::kKindFinance, "Konto " + std::to_string(i),
                 [](data::CKonto&) {});
    }
    ASSERT_TRUE(data::LoadBook(path_));
  }
  static void ExpectNoProblems(const ui::ScriptedAnswers& answers) {
    for (const std::string& problem : answers.Problems()) ADD_FAILURE() << problem;
  }
};

TEST_F(FinanceAccountChoiceTest, TwentyAccountsComeInTheMenu) {
  FillFinanceAccounts(20);
  evaluations::CSummenDlg page;
  ASSERT_TRUE(page.Create());
  ui::ScriptedAnswers answers;
  answers.ChooseMenuEntry("1200 Bank");
  page.OnCommand(evaluations::kIdTotalsAccount);
  ExpectNoProblems(answers);
  ASSERT_EQ(answers.Shown().size(), 1u);
  // The entries are joined by bars, with a hyphen for the separator. The 36 characters compared
  // end at the first digit of the third account.
  EXPECT_EQ(answers.Shown()[0].text.substr(0, 36), "Alle Konten|-|1000 Kasse|1200 Bank|1");
  EXPECT_EQ(evaluations::GetTotalsPageState().account, evaluations::test::kBank);
}

TEST_F(FinanceAccountChoiceTest, MoreThanTwentyAccountsOpenTheChoiceDialog) {
  // 21 is the smallest count past the menu's limit. The accounts added run up to 1320, so the 1310
  // typed below exists.
  FillFinanceAccounts(21);
  evaluations::CSummenDlg page;
  ASSERT_TRUE(page.Create());
  ui::ScriptedAnswers answers;
  answers.ChooseMenuEntry("Konto wählen...");
  answers.AnswerDialog(bookings::kSelectFinanceAccountDialog, [](ui::CNewDialog& dialog) {
    ui::ScriptedAnswers::TypeText(dialog, bookings::kIdChoiceCombo, "1310");
    ui::ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    return ui::kIdCancel;
  });
  page.OnCommand(evaluations::kIdTotalsAccount);
  ExpectNoProblems(answers);
  ASSERT_FALSE(answers.Shown().empty());
  EXPECT_EQ(answers.Shown()[0].text, "Alle Konten|-|Konto wählen...");
  EXPECT_EQ(evaluations::GetTotalsPageState().account, 1310);
}

// The account link of the profit-and-loss options did nothing.
TEST_F(FinanceAccountChoiceTest, ProfitLossAccountLinkChoosesTheAccounts) {
  ui::ScriptedAnswers answers;
  answers.AnswerDialog(kProfitLossDialog, [](ui::CNewDialog& dialog) {
    auto& options = static_cast<COptionGuVDlg&>(dialog);
    // The click on the link opens the account choice and returns only after the second handler
    // below has answered it, so the checks that follow see its result.
    ui::ScriptedAnswers::ClickButton(dialog, kIdPnlChooseAccounts);
    ui::ScriptedAnswers::ClickButton(dialog, kIdPnlAccountsLink);
    // The options keep the accounts left out, not those taken: choosing none excludes all 10,
    // while the link counts 0 chosen.
    EXPECT_EQ(options.m_options.excluded.size(), 10u);
    EXPECT_NE(ui::GetWindowCaption(dialog.GetDlgItem(kIdPnlAccountsLink)).find("0 Konten gewählt"),
              std::string::npos);
    ui::ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    // DoModal is expected to give kIdOk although this returns kIdCancel: the OK click has already
    // ended the dialog, and its result counts.
    return ui::kIdCancel;
  });
  answers.AnswerDialog(bookings::kChooseAccountsDialog, [](ui::CNewDialog& dialog) {
    EXPECT_NE(ui::GetWindowCaption(dialog.GetDlgItem(bookings::kIdChoiceTitle))
                  .find("Gewinnermittlung"),
              std::string::npos);
    ui::ScriptedAnswers::ClickButton(dialog, bookings::kIdChoiceNone);
    ui::ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    return ui::kIdCancel;
  });
  COptionGuVDlg dialog;
  ASSERT_EQ(dialog.DoModal(), ui::kIdOk);
  ExpectNoProblems(answers);
  EXPECT_EQ(ReadProfitLossOptions().excluded.size(), 10u);
}

}  // namespace
}  // namespace app
