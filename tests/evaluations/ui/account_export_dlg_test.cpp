// The export options of one account (dialog 186) through the data layer's
// seam and the list of all accounts' options (dialog 185): the options
// travel into the dialog and back into the account's record.
#include "evaluations/account_export_dlg.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <optional>

#include "data/account.h"
#include "data/account_cache.h"
#include "data/book_dialogs.h"
#include "data/record_store.h"
#include "evaluations/datev_dlg_options.h"
#include "evaluations/datev_dlg_rules.h"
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
    ui::ScriptedAnswers::TypeText(dialog, kIdExportReplacement, "8410x7");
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

// A replacement number no account can have was taken: ten digits were
// written into the DATEV export in the account's place, and one beyond the
// int was stored as 0, no replacement, without a word. Both are refused
// naming the account numbers' range, and the typed text stays; what an
// account can have, and the readings the dialog always gave (digits ended
// by a letter, nothing readable), are taken as before.
TEST_F(AccountExportDialogTest, ReplacementNumberTakesWhatAnAccountNumberCanBe) {
  struct Case {
    const char* typed;
    std::optional<int32_t> stored;  // nothing: refused naming the range
  };
  const Case cases[] = {
      {"8400", 8400},
      {" 8410", 8410},
      {"84a00", 84},
      {"999999999", 999999999},
      {"1", 1},
      {"", 0},
      {"abc", 0},
      {"-5", 0},
      {"1000000000", std::nullopt},
      {"2147483647", std::nullopt},
      {"99999999999", std::nullopt},
      {"12345678901x", std::nullopt},
  };
  const std::string range = "1 bis 999999999";
  for (const Case& c : cases) {
    ui::ScriptedAnswers answers;
    std::string left;
    bool closed = false;
    answers.AnswerDialog(kAccountExportDialog, [&](ui::CNewDialog& dialog) {
      Tick(dialog, kIdExportReplace, true);
      ui::ScriptedAnswers::TypeText(dialog, kIdExportReplacement, c.typed);
      ui::ScriptedAnswers::ClickWithMouse(dialog, ui::kIdOk);
      closed = dialog.IsEnded();
      left = Caption(dialog, kIdExportReplacement);
      return closed ? dialog.Result() : ui::kIdCancel;
    });
    ui_.messages.clear();
    data::ExportOptionValues values;
    values.accountNumber = kRevenue;
    const bool ok = RunAccountExportOptionsDialog(values);
    for (const auto& problem : answers.Problems()) ADD_FAILURE() << c.typed << ": " << problem;
    EXPECT_EQ(closed, c.stored.has_value()) << c.typed;
    EXPECT_EQ(ok, c.stored.has_value()) << c.typed;
    const std::string named = "'" + std::string(c.typed) + "'";
    bool told = false;
    for (const std::string& text : ui_.MessageTexts())
      told =
          told || (text.find(named) != std::string::npos && text.find(range) != std::string::npos);
    EXPECT_EQ(told, !c.stored.has_value()) << c.typed;
    EXPECT_EQ(ui_.messages.size(), c.stored ? 0u : 1u) << c.typed;
    if (c.stored) {
      EXPECT_EQ(values.replacementNumber, *c.stored) << c.typed;
      EXPECT_EQ(values.replaceNumber, 1) << c.typed;
    } else {
      EXPECT_EQ(left, c.typed) << c.typed << ": kept as typed";
      EXPECT_EQ(values.replacementNumber, 0) << c.typed;
    }
  }
}

TEST(ReplacementNumberTest, FitsWhileItsDigitsMakeAnAccountNumber) {
  const std::pair<const char*, bool> cases[] = {
      {"8400", true},         {"999999999", true},    {"999999999x9", true}, {"", true},
      {"abc", true},          {"-5", true},           {"1000000000", false}, {" 1000000000", false},
      {"99999999999", false}, {"12345678901x", false}};
  for (const auto& [text, fits] : cases) EXPECT_EQ(ReplacementNumberFits(text), fits) << text;
}

TEST(ReplacementNumberTest, ReadsTheLeadingDigits) {
  const std::pair<const char*, int32_t> cases[] = {
      {"8400", 8400}, {" 8400", 8400}, {"84a00", 84},     {"", 0},
      {"abc", 0},     {"-5", 0},       {"99999999999", 0}};
  for (const auto& [text, expected] : cases)
    EXPECT_EQ(ParseReplacementNumber(text), expected) << text;
}

}  // namespace
}  // namespace evaluations
