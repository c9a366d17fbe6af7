#include "app/eu_countries_page.h"

#include <QTreeWidget>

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

QTreeWidgetItem* RowWithCode(QTreeWidget* list, const char* code) {
  for (int i = 0; i < list->topLevelItemCount(); ++i) {
    if (list->topLevelItem(i)->text(1) == code) return list->topLevelItem(i);
  }
  return nullptr;
}

class EuCountriesPageTest : public BookDialogsTest {};

TEST_F(EuCountriesPageTest, ListsTheCountriesWithoutGreatBritain) {
  MakeBook("eu.tdr");
  LaenderDlg page;
  ASSERT_TRUE(page.Create());
  QTreeWidget* list = page.List();
  EXPECT_EQ(list->topLevelItemCount(), data::kEuCountryCount - 1);
  EXPECT_EQ(RowWithCode(list, "GB"), nullptr);
  QTreeWidgetItem* germany = RowWithCode(list, "DE");
  ASSERT_NE(germany, nullptr);
  EXPECT_EQ(germany->text(2).toStdString(), "19,00 %");
  EXPECT_EQ(germany->text(3).toStdString(), "7,00 %");
  ui::CCmdUI cmd(kCmdEditCountry);
  page.OnUpdateCommand(cmd);
  EXPECT_FALSE(cmd.m_bEnabled);
}

TEST_F(EuCountriesPageTest, EditsARateAndStoresOneRecord) {
  MakeBook("eu.tdr");
  LaenderDlg page;
  ASSERT_TRUE(page.Create());
  QTreeWidgetItem* germany = RowWithCode(page.List(), "DE");
  ASSERT_NE(germany, nullptr);
  germany->setSelected(true);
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
    EXPECT_EQ(germany->text(3).toStdString(), shown[round]) << round;
    EXPECT_EQ(germany->text(2).toStdString(), "19,00 %") << round;
    int32_t reduced = 0;
    EXPECT_EQ(StoredCountryRecords(reduced), 1) << round;
    EXPECT_EQ(reduced, round == 0 ? 500 : 400);
  }
  // A fresh load of the book's countries sees the stored rate.
  data::GetEuLandArray().Load();
  EXPECT_EQ(BuildEuCountryRow(germany->data(0, Qt::UserRole).toInt()).reducedRate, "4,00 %");
}

TEST_F(EuCountriesPageTest, CancelledEditStoresNothing) {
  MakeBook("eu.tdr");
  LaenderDlg page;
  ASSERT_TRUE(page.Create());
  RowWithCode(page.List(), "FR")->setSelected(true);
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
