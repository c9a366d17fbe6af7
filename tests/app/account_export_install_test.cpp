// The account export options are reached through the record dialogs the
// application installs, also once the account dialogs sit on top of them,
// and the account dialogs stay on top when the program's parts are
// installed a second time.
#include <gtest/gtest.h>

#include "bookings/account_dlg_install.h"
#include "data/book_dialogs.h"
#include "evaluations/account_export_dlg.h"
#include "tests/app/book_dialogs_test_support.h"
#include "ui/framework/dialog_results.h"
#include "tests/support/scripted_answers.h"

namespace app::test {
namespace {

TEST_F(BookDialogsTest, ExportOptionsRequestRunsTheAccountExportDialog) {
  bookings::InstallAccountDialogs();
  ui::ScriptedAnswers answers;
  answers.AnswerDialog(evaluations::kAccountExportDialog, [](ui::CNewDialog& dialog) {
    ui::ScriptedAnswers::ClickButton(dialog, evaluations::kIdExportMerge);
    ui::ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    return ui::kIdCancel;
  });
  data::ExportOptionValues values;
  values.accountNumber = 4400;
  EXPECT_TRUE(data::RecordDialogs().RunExportOptionsDialog(values));
  EXPECT_EQ(values.mergeBookings, 1);
  ExpectNoProblems(answers);
  bookings::UninstallAccountDialogs();
}

TEST_F(BookDialogsTest, InstallingThePartsAgainKeepsTheAccountDialogsOnTop) {
  bookings::InstallAccountDialogs();
  data::IRecordDialogs* accountDialogs = &data::RecordDialogs();
  // The program's parts installed anew: the book dialogs first, then the
  // account dialogs over them.
  InstallBookDialogs();
  bookings::InstallAccountDialogs();
  EXPECT_EQ(&data::RecordDialogs(), accountDialogs);
  bookings::UninstallAccountDialogs();
  EXPECT_NE(&data::RecordDialogs(), accountDialogs);
}

}  // namespace
}  // namespace app::test
