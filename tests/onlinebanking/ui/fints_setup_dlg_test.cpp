// The FinTS account set-up dialog: bank code and account number take 8 and
// 10 characters, a grey line parts the fields from the help panel, and a
// click on the TAN procedure first shows the procedure in use.
#include <gtest/gtest.h>

#include <QImage>
#include <QLineEdit>

#include "banking/ui/banking_page_state.h"
#include "banking/ui/banking_runs.h"
#include "banking/ui/fints_setup_dlg.h"
#include "foundation/user_interface.h"
#include "onlinebanking/ui/online_fetch.h"
#include "onlinebanking/ui/run_dialogs.h"
#include "onlinebanking/ui/tan_dialogs.h"
#include "tests/support/scripted_answers.h"
#include "ui/framework/qt_user_interface.h"
#include "ui/framework/template_controls.h"

namespace onlinebanking {
namespace {

using banking::CUniHbciKontoDlg;

class FinTsSetupDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    foundation::SetUserInterface(&qtUi_);
    InstallBankingRun();
  }
  void TearDown() override {
    banking::SetBankingRuns(nullptr);
    banking::SetBankFetchFunction({});
    foundation::SetUserInterface(nullptr);
  }
  // A synchronised account without a PIN, with TAN procedure `procedure`.
  static void Fill(CUniHbciKontoDlg& dialog, int procedure) {
    dialog.m_strName = "Girokonto";
    dialog.m_strBankCode = "12345678";
    dialog.m_strAccountNumber = "1234567890";
    dialog.m_strUserId = "kunde";
    dialog.m_strServer = "https://bank.invalid/fints";
    dialog.m_strCustomerSystemId = "SYS1";
    dialog.m_nTanProcedure = procedure;
    dialog.m_strTanProcedureName = "photoTAN";
    dialog.m_strTanMedium = "Handy";
  }
  static QLineEdit* Edit(CUniHbciKontoDlg& dialog, int id) {
    return qobject_cast<QLineEdit*>(dialog.GetDlgItem(id));
  }

  ui::QtUserInterface qtUi_;
};

TEST_F(FinTsSetupDlgTest, BankCodeAndAccountNumberTakeEightAndTenCharacters) {
  CUniHbciKontoDlg dialog;
  ASSERT_TRUE(dialog.Create());
  ui::ScriptedAnswers::TypeText(dialog, banking::kIdFinTsBankCode, "1234567890");
  ui::ScriptedAnswers::TypeText(dialog, banking::kIdFinTsAccountNumber, "123456789012");
  EXPECT_EQ(Edit(dialog, banking::kIdFinTsBankCode)->text(), "12345678");
  EXPECT_EQ(Edit(dialog, banking::kIdFinTsAccountNumber)->text(), "1234567890");

  // A longer number stored earlier is shown and kept whole.
  CUniHbciKontoDlg stored;
  stored.m_strAccountNumber = "123456789012";
  ASSERT_TRUE(stored.Create());
  EXPECT_EQ(Edit(stored, banking::kIdFinTsAccountNumber)->text(), "123456789012");
  ASSERT_TRUE(stored.UpdateData(true));
  EXPECT_EQ(stored.m_strAccountNumber, "123456789012");
}

TEST_F(FinTsSetupDlgTest, AGreyLinePartsTheFieldsFromTheHelpPanel) {
  CUniHbciKontoDlg dialog;
  ASSERT_TRUE(dialog.Create());
  const QWidget* help = dialog.GetDlgItem(banking::kIdFinTsHelp);
  ASSERT_NE(help, nullptr);
  const QImage image = dialog.grab().toImage();
  const int x = help->x() - 8;
  for (int y : {2, dialog.height() / 2, dialog.height() - 2}) {
    EXPECT_EQ(image.pixelColor(x, y), QColor(223, 223, 223)) << y;
  }
  EXPECT_NE(image.pixelColor(x - 2, dialog.height() / 2), QColor(223, 223, 223));
}

TEST_F(FinTsSetupDlgTest, TheProcedureInUseIsShownBeforeANewOneIsChosen) {
  struct Case {
    int procedure;
    int showAnswer;      // 0: the procedure dialog must not appear
    bool asksForThePin;  // the choice of a new procedure went on
  } cases[] = {
      {921, ui::kIdCancel, false},  // "Schliessen" keeps the procedure
      {921, ui::kIdOk, true},       // "Neues Verfahren wählen..."
      {999, 0, true},               // none in use: straight to the choice
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.procedure * 10 + c.showAnswer);
    CUniHbciKontoDlg dialog;
    Fill(dialog, c.procedure);
    ASSERT_TRUE(dialog.Create());
    ui::ScriptedAnswers answers;
    if (c.showAnswer != 0) {
      answers.AnswerDialog(kTanShowDialog, [&](ui::CNewDialog& show) {
        EXPECT_NE(ui::GetWindowCaption(show.GetDlgItem(kIdTanProcedureLink)).find("photoTAN"),
                  std::string::npos);
        EXPECT_NE(ui::GetWindowCaption(show.GetDlgItem(kIdTanMediumLink)).find("Handy"),
                  std::string::npos);
        return c.showAnswer;
      });
    }
    if (c.asksForThePin)
      answers.AnswerDialog(kPinDialog, [](ui::CNewDialog&) { return ui::kIdCancel; });
    dialog.OnCommand(banking::kIdFinTsTanLink);
    EXPECT_EQ(dialog.m_nTanProcedure, c.procedure);
    EXPECT_EQ(dialog.m_strCustomerSystemId, "SYS1");
  }
}

}  // namespace
}  // namespace onlinebanking
