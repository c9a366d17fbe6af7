// The account export options are reached through the record dialogs the
// application installs, also once the account dialogs sit on top of them.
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

}  // namespace
}  // namespace app::test
