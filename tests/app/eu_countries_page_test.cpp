#include "app/eu_countries_page.h"

#include "ui/controls/list_ctrl.h"

#include "app/core/eu_countries_page.h"
#include "data/eu_country.h"
#include "foundation/amounts.h"
#include "tests/app/book_dialogs_test_support.h"

namespace app::test {
namespace {

int StoredCountryRecords(int32_t& reducedRate) {
  int count = 0;
  data::EuLand record;
  while (record.ReadNext()) {
    ++count;
    reducedRate = record.m_reducedRate;
  }
  return count;
}

int RowWithCode(const controls::CNewListCtrl2* list, const char* code) {
  for (int row = 0; row < list->GetItemCount(); ++row) {
    if (list->QueryItemText(row, 1) == code) return row;
  }
  return -1;
}

class EuCountriesPageTest : public BookDialogsTest {};

TEST_F(EuCountriesPageTest, ListsTheCountriesWithoutGreatBritain) {
  MakeBook("eu.tdr");
  LaenderDlg page;
  ASSERT_TRUE(page.Create());
  controls::CNewListCtrl2* list = page.List();
  EXPECT_EQ(list->GetItemCount(), data::kEuCountryCount - 1);
  EXPECT_EQ(RowWithCode(list, "GB"), -1);
  const int germany = RowWithCode(list, "DE");
  ASSERT_GE(germany, 0);
  EXPECT_EQ(list->QueryItemText(germany, 2), "19,00 %");
  EXPECT_EQ(list->QueryItemText(germany, 3), "7,00 %");
  EXPECT_EQ(list->QueryItemText(0, 0), "Belgien");
  ui::CCmdUI cmd(kCmdEditCountry);
  page.OnUpdateCommand(cmd);
  EXPECT_FALSE(cmd.m_bEnabled);
}

TEST_F(EuCountriesPageTest, EditsARateAndStoresOneRecord) {
  MakeBook("eu.tdr");
  LaenderDlg page;
  ASSERT_TRUE(page.Create());
  controls::CNewListCtrl2* list = page.List();
  const int germany = RowWithCode(list, "DE");
  ASSERT_GE(germany, 0);
  list->SelectOnlyItem(germany);
  ui::CCmdUI cmd(kCmdEditCountry);
  page.OnUpdateCommand(cmd);
  EXPECT_TRUE(cmd.m_bEnabled);

  const char* entries[] = {"5", "4"};
  const char* shown[] = {"5,00 %", "4,00 %"};
  for (int round = 0; round < 2; ++round) {
    ui::ScriptedAnswers answers;
    answers.AnswerDialog(kCountryDialog, [&](ui::CNewDialog& dialog) {
      EXPECT_EQ(ui::GetWindowCaption(dialog.GetDlgItem(kIdCountryReducedRate)),
                round == 0 ? "7,00 %" : "5,00 %");
      ui::ScriptedAnswers::TypeText(dialog, kIdCountryReducedRate, entries[round]);
      ui::ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
      return ui::kIdCancel;
    });
    page.OnCommand(kCmdEditCountry);
    ExpectNoProblems(answers);
    EXPECT_EQ(list->QueryItemText(germany, 3), shown[round]) << round;
    EXPECT_EQ(list->QueryItemText(germany, 2), "19,00 %") << round;
    int32_t reduced = 0;
    EXPECT_EQ(StoredCountryRecords(reduced), 1) << round;
    EXPECT_EQ(reduced, round == 0 ? 500 : 400);
  }
  // A fresh load of the book's countries sees the stored rate.
  data::GetEuLandArray().Load();
  EXPECT_EQ(BuildEuCountryRow(static_cast<int>(list->GetItemData(germany))).reducedRate, "4,00 %");
}

TEST_F(EuCountriesPageTest, CancelledEditStoresNothing) {
  MakeBook("eu.tdr");
  LaenderDlg page;
  ASSERT_TRUE(page.Create());
  page.List()->SelectOnlyItem(RowWithCode(page.List(), "FR"));
  ui::ScriptedAnswers answers;
  answers.AnswerDialog(kCountryDialog, [](ui::CNewDialog&) { return ui::kIdCancel; });
  page.OnCommand(kCmdEditCountry);
  int32_t reduced = 0;
  EXPECT_EQ(StoredCountryRecords(reduced), 0);
  ExpectNoProblems(answers);
}

TEST(EuCountryRates, ShownWithTwoDecimalsAndPercent) {
  foundation::GetGlobalDecimalSeparator(",");
  EXPECT_EQ(FormatRate(1900), "19,00 %");
  EXPECT_EQ(FormatRate(550), "5,50 %");
  EXPECT_EQ(FormatRate(0), "0,00 %");
}

}  // namespace
}  // namespace app::test
