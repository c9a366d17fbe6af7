// The export options of one account (dialog 186) through the data layer's
// seam and the list of all accounts' options (dialog 185): the options
// travel into the dialog and back into the account's record.
#include "evaluations/account_export_dlg.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <optional>
#include <utility>

#include "bookings/account_dlg.h"
#include "bookings/account_dlg_install.h"
#include "data/account.h"
#include "data/account_cache.h"
#include "data/book_dialogs.h"
#include "data/record_store.h"
#include "evaluations/datev_dlg_options.h"
#include "tests/evaluations/export_test_support.h"
#include "tests/support/scripted_answers.h"
#include "ui/controls/owner_data_list.h"
#include "ui/framework/dialog_results.h"
#include "ui/framework/template_controls.h"

namespace evaluations {
namespace {

using test::kReplaced;
using test::kRevenue;

class Dialogs : public data::IRecordDialogs {
 public:
  bool RunExportOptionsDialog(data::ExportOptionValues& values) override {
    return RunAccountExportOptionsDialog(values);
  }
};

class AccountExportDialogTest : public test::ExportBookTest {
 protected:
  void SetUp() override {
    ExportBookTest::SetUp();
    data::SetRecordDialogs(&dialogs_);
    data::GetAccountCache().Load();
  }
  void TearDown() override {
    data::SetRecordDialogs(nullptr);
    ExportBookTest::TearDown();
  }
  static data::CKonto Stored(int32_t number) {
    data::CKonto account;
    while (account.ReadNext()) {
      if (account.m_number == number) {
        account.ReleaseStore();
        return account;
      }
    }
    ADD_FAILURE() << "no account " << number;
    return account;
  }
  static void Tick(ui::CNewDialog& dialog, int id, bool on) {
    auto* box = qobject_cast<QCheckBox*>(dialog.GetDlgItem(id));
    ASSERT_NE(box, nullptr) << id;
    if (box->isChecked() != on) ui::ScriptedAnswers::ClickButton(dialog, id);
  }
  static std::string Caption(const ui::CNewDialog& dialog, int id) {
    QWidget* control = dialog.GetDlgItem(id);
    return control ? ui::GetWindowCaption(control) : std::string("<missing>");
  }
  // Runs the options list, selecting the row of `number` and editing it
  // with `drive`; returns the cells of that row afterwards.
  std::vector<std::string> EditInList(int32_t number,
                                      const std::function<void(ui::CNewDialog&)>& drive) {
    std::vector<std::string> cells;
    ui::ScriptedAnswers answers;
    answers.AnswerDialog(kExportOptionsDialog, [&](ui::CNewDialog& dialog) {
      auto& list = static_cast<CExportOptionDlg&>(dialog);
      ui::CNewListCtrl6* rows = list.List();
      if (!rows) {
        ADD_FAILURE() << "no list";
        return ui::kIdOk;
      }
      const int row =
          rows->Table().FindRowByItemData(static_cast<uint32_t>(Stored(number).GetRecordId()));
      EXPECT_GE(row, 0) << number;
      rows->SelectRow(row);
      ui::ScriptedAnswers::ClickButton(dialog, kIdExportOptionsEdit);
      for (int c = 0; c < 4; ++c) cells.push_back(rows->Table().GetCellText(row, c));
      return ui::kIdOk;
    });
    answers.AnswerDialog(kAccountExportDialog, [&](ui::CNewDialog& dialog) {
      drive(dialog);
      ui::ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
      return ui::kIdCancel;
    });
    CExportOptionDlg dialog;
    dialog.DoModal();
    for (const auto& problem : answers.Problems()) ADD_FAILURE() << problem;
    return cells;
  }

  Dialogs dialogs_;
};

TEST_F(AccountExportDialogTest, OptionsRoundTripThroughTheAccountRecord) {
  const std::vector<std::string> cells = EditInList(kRevenue, [](ui::CNewDialog& dialog) {
    EXPECT_EQ(Caption(dialog, kIdExportHeading), "<h1>8400 Erlöse");
    EXPECT_FALSE(dialog.GetDlgItem(kIdExportReplacement)->isEnabled());
    Tick(dialog, kIdExportMerge, true);
    Tick(dialog, kIdExportAutomatic, true);
    Tick(dialog, kIdExportTaxFreeEu, true);
    Tick(dialog, kIdExportReplace, true);
    EXPECT_TRUE(dialog.GetDlgItem(kIdExportReplacement)->isEnabled());
    ui::ScriptedAnswers::TypeText(dialog, kIdExportReplacement, "8410");
  });
  const data::CKonto account = Stored(kRevenue);
  EXPECT_EQ(account.m_mergeBookings, 1);
  EXPECT_EQ(account.m_datevAutomatic, 1);
  EXPECT_EQ(account.m_taxFreeEu, 1);
  EXPECT_EQ(account.m_replaceNumber, 1);
  EXPECT_EQ(account.m_replacementNumber, 8410);
  ASSERT_EQ(cells.size(), 4u);
  EXPECT_EQ(cells[1], "<green>Sammeln");
  EXPECT_EQ(cells[2], "<green>Autom.");
  EXPECT_EQ(cells[3], "<red>8410");
}

TEST_F(AccountExportDialogTest, UntickingReplaceStoresZeroAndShowsTheOwnNumberAgain) {
  const std::vector<std::string> cells = EditInList(kReplaced, [](ui::CNewDialog& dialog) {
    auto* edit = qobject_cast<QLineEdit*>(dialog.GetDlgItem(kIdExportReplacement));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text().toStdString(), "8301");
    Tick(dialog, kIdExportReplace, false);
    EXPECT_FALSE(edit->isEnabled());
  });
  const data::CKonto account = Stored(kReplaced);
  EXPECT_EQ(account.m_replaceNumber, 0);
  EXPECT_EQ(account.m_replacementNumber, 0);
  ASSERT_EQ(cells.size(), 4u);
  EXPECT_EQ(cells[3], "<gray>8300");
}

TEST_F(AccountExportDialogTest, UnknownAccountIsHeadedAsNewAccountAndCancelKeepsValues) {
  ui::ScriptedAnswers answers;
  answers.AnswerDialog(kAccountExportDialog, [](ui::CNewDialog& dialog) {
    EXPECT_EQ(Caption(dialog, kIdExportHeading), "<h1><b>Neues Konto");
    QWidget* symbol = dialog.GetDlgItem(kIdExportSymbol);
    EXPECT_TRUE(symbol == nullptr || symbol->isHidden());
    Tick(dialog, kIdExportMerge, true);
    return ui::kIdCancel;
  });
  data::ExportOptionValues values;
  values.accountNumber = 9999;
  EXPECT_FALSE(data::RecordDialogs().RunExportOptionsDialog(values));
  EXPECT_EQ(values.mergeBookings, 0);
  for (const auto& problem : answers.Problems()) ADD_FAILURE() << problem;
}

// Presses Return in the control that has the focus, as a user does in the
// replacement edit: the dialog's default button takes it.
void PressReturn(ui::CNewDialog& dialog) {
  QWidget* focused = dialog.focusWidget();
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QCoreApplication::sendEvent(focused ? focused : &dialog, &press);
  ui::ScriptedAnswers::RunPostedCommands();
}

// How the replacement edit is left before OK.
enum class Leave { kTab, kClickElsewhere, kReturn };

// Types `typed` as the replacement number, leaves the edit by `leave` and
// takes the options with OK (Return: OK itself). Returns the edit's text
// after it, whether the dialog ended.
std::pair<std::string, bool> TypeReplacementAndTakeIt(ui::CNewDialog& dialog,
                                                      const std::string& typed, Leave leave) {
  auto* box = qobject_cast<QCheckBox*>(dialog.GetDlgItem(kIdExportReplace));
  if (box && !box->isChecked()) ui::ScriptedAnswers::ClickButton(dialog, kIdExportReplace);
  ui::ScriptedAnswers::TypeText(dialog, kIdExportReplacement, typed);
  switch (leave) {
    case Leave::kTab:
      ui::ScriptedAnswers::PressTab(dialog);
      break;
    case Leave::kClickElsewhere:
      dialog.GetDlgItem(kIdExportAutomatic)->setFocus(Qt::MouseFocusReason);
      ui::ScriptedAnswers::RunPostedCommands();
      break;
    case Leave::kReturn:
      break;
  }
  EXPECT_EQ(ui::GetWindowCaption(dialog.GetDlgItem(kIdExportReplacement)), typed)
      << "left as typed";
  if (leave == Leave::kReturn) {
    PressReturn(dialog);
  } else {
    ui::ScriptedAnswers::ClickWithMouse(dialog, ui::kIdOk);
  }
  return {ui::GetWindowCaption(dialog.GetDlgItem(kIdExportReplacement)), dialog.IsEnded()};
}

// The replacement number was read by its leading digits: "12a" was stored as
// 12, "7,5" as 7 and "84a00" as 84 without a word, and the DATEV export
// wrote that number in the account's place; ten digits were written as they
// came, and a number beyond the int was stored as no replacement. Only a
// whole account number (blanks around it aside) or an empty field (no
// replacement) is taken; anything else stays as typed and is refused
// naming the text and the account numbers' range, the dialog kept open,
// however the edit was left.
TEST_F(AccountExportDialogTest, ReplacementNumberIsTakenOnlyWhenItsWholeTextIsAnAccountNumber) {
  struct Case {
    const char* typed;
    std::optional<int32_t> stored;  // nothing: refused naming the range
  };
  const Case cases[] = {
      {"8400", 8400},
      {" 8410", 8410},
      {"8410 ", 8410},
      {"", 0},
      {"999999999", 999999999},
      {"1", 1},
      {"0084", 84},
      {"12a", std::nullopt},
      {"7,5", std::nullopt},
      {"84a00", std::nullopt},
      {"8410x7", std::nullopt},
      {"84 00", std::nullopt},
      {"abc", std::nullopt},
      {"-5", std::nullopt},
      {"0", std::nullopt},
      {"1000000000", std::nullopt},
      {" 1000000000", std::nullopt},
      {"999999999x9", std::nullopt},
      {"2147483647", std::nullopt},
      {"99999999999", std::nullopt},
      {"12345678901x", std::nullopt},
  };
  const std::string range = "von 1 bis 999999999";
  for (const Leave leave : {Leave::kTab, Leave::kClickElsewhere, Leave::kReturn}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string("'") + c.typed + "', left by " +
                   (leave == Leave::kTab      ? "Tab"
                    : leave == Leave::kReturn ? "Return"
                                              : "a click"));
      ui::ScriptedAnswers answers;
      std::pair<std::string, bool> after;
      answers.AnswerDialog(kAccountExportDialog, [&](ui::CNewDialog& dialog) {
        after = TypeReplacementAndTakeIt(dialog, c.typed, leave);
        return after.second ? dialog.Result() : ui::kIdCancel;
      });
      ui_.messages.clear();
      data::ExportOptionValues values;
      values.accountNumber = kRevenue;
      values.replacementNumber = 4711;
      const bool ok = RunAccountExportOptionsDialog(values);
      for (const auto& problem : answers.Problems()) ADD_FAILURE() << problem;
      EXPECT_EQ(after.second, c.stored.has_value());
      EXPECT_EQ(ok, c.stored.has_value());
      if (c.stored) {
        EXPECT_TRUE(ui_.messages.empty()) << ui_.MessageTexts().front();
        EXPECT_EQ(values.replaceNumber, 1);
        EXPECT_EQ(values.replacementNumber, *c.stored);
      } else {
        ASSERT_EQ(ui_.messages.size(), 1u);
        const std::string told = ui_.MessageTexts().front();
        EXPECT_NE(told.find("'" + std::string(c.typed) + "'"), std::string::npos) << told;
        EXPECT_NE(told.find(range), std::string::npos) << told;
        EXPECT_EQ(after.first, c.typed) << "kept as typed";
        EXPECT_EQ(values.replacementNumber, 4711) << "nothing taken";
      }
    }
  }
}

// Unticked, the replacement edit is not read: whatever it holds, OK stores
// no replacement and names nothing.
TEST_F(AccountExportDialogTest, AnUntickedReplacementIsNotRead) {
  for (const char* typed : {"12a", "8410", "1000000000"}) {
    ui::ScriptedAnswers answers;
    answers.AnswerDialog(kAccountExportDialog, [&](ui::CNewDialog& dialog) {
      Tick(dialog, kIdExportReplace, true);
      ui::ScriptedAnswers::TypeText(dialog, kIdExportReplacement, typed);
      Tick(dialog, kIdExportReplace, false);
      ui::ScriptedAnswers::ClickWithMouse(dialog, ui::kIdOk);
      return ui::kIdCancel;
    });
    ui_.messages.clear();
    data::ExportOptionValues values;
    values.accountNumber = kRevenue;
    values.replaceNumber = 1;
    values.replacementNumber = 4711;
    EXPECT_TRUE(RunAccountExportOptionsDialog(values)) << typed;
    for (const auto& problem : answers.Problems()) ADD_FAILURE() << problem;
    EXPECT_TRUE(ui_.messages.empty()) << typed;
    EXPECT_EQ(values.replaceNumber, 0) << typed;
    EXPECT_EQ(values.replacementNumber, 0) << typed;
  }
}

// The account dialog's "Erweitert..." runs the export options on the
// account being edited, and its OK hands them over with the account: a
// refused replacement keeps the options open with the text, and the
// account takes only the number the options took.
TEST_F(AccountExportDialogTest, TheAccountDialogTakesOnlyAReplacementTheOptionsTook) {
  bookings::InstallAccountDialogs();
  ui::ScriptedAnswers answers;
  std::pair<std::string, bool> refused;
  std::pair<std::string, bool> taken;
  answers.AnswerDialog(bookings::kAccountDialog, [](ui::CNewDialog& dialog) {
    ui::ScriptedAnswers::ClickButton(dialog, bookings::kIdAccountExtended);
    ui::ScriptedAnswers::ClickWithMouse(dialog, ui::kIdOk);
    return ui::kIdCancel;
  });
  answers.AnswerDialog(kAccountExportDialog, [&](ui::CNewDialog& dialog) {
    refused = TypeReplacementAndTakeIt(dialog, "84a00", Leave::kReturn);
    taken = TypeReplacementAndTakeIt(dialog, "8410", Leave::kReturn);
    return ui::kIdCancel;
  });
  data::CKonto account = Stored(kRevenue);
  EXPECT_TRUE(account.EditWithDialog());
  for (const auto& problem : answers.Problems()) ADD_FAILURE() << problem;
  bookings::UninstallAccountDialogs();
  EXPECT_EQ(refused, std::make_pair(std::string("84a00"), false));
  EXPECT_EQ(taken.second, true);
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_NE(ui_.MessageTexts().front().find("'84a00'"), std::string::npos);
  // The account as the dialog's OK hands it over to be stored.
  EXPECT_EQ(account.m_replaceNumber, 1);
  EXPECT_EQ(account.m_replacementNumber, 8410);
}

}  // namespace
}  // namespace evaluations
