#include "app/eu_countries_page.h"

#include <functional>
#include <string>

#include "ui/controls/list_ctrl.h"

#include "app/core/eu_countries_page.h"
#include "data/eu_country.h"
#include "data/record_store.h"
#include "foundation/amounts.h"
#include "tests/app/book_dialogs_test_support.h"
#include "tests/support/foreign_lock.h"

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

class EuCountriesPageTest : public BookDialogsTest {
 protected:
  // Edits the selected country of `page`: types `rate` as its reduced rate
  // and clicks OK; `meanwhile` runs while the dialog is open, and a message
  // holding `told` is expected after it.
  static void EditReducedRate(LaenderDlg& page, const char* rate,
                              const std::function<void()>& meanwhile = {},
                              const char* told = nullptr) {
    ui::ScriptedAnswers answers;
    answers.AnswerDialog(kCountryDialog, [&](ui::CNewDialog& dialog) {
      if (meanwhile) meanwhile();
      ui::ScriptedAnswers::TypeText(dialog, kIdCountryReducedRate, rate);
      ui::ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
      return ui::kIdCancel;
    });
    if (told != nullptr) answers.AnswerMessage(1, told);
    page.OnCommand(kCmdEditCountry);
    ExpectNoProblems(answers);
  }
};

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

// Fault guarded: the country's rates another program stored while the
// dialog was open were doubled by a second record for the country (a load
// then took either). The other program's rates are told as its change and
// shown; the country keeps one record, which the next edit changes. Rates
// stored meanwhile for another country leave the edit as it is.
TEST_F(EuCountriesPageTest, RatesAnotherProgramStoredMeanwhileAreToldNotDoubled) {
  const struct {
    const char* name;
    const char* storedFor;  // the country the other program stores rates for
    int32_t theirs;         // the reduced rate the other program stores
    const char* told;       // part of the message expected, nullptr: none
    int records;            // country records afterwards
    int32_t reduced;        // the last record's reduced rate
    const char* shown;      // the edited country's reduced rate in its row
  } cases[] = {
      {"the edited country", "DE", 600, "anderen Programm geändert", 1, 600, "6,00 %"},
      {"another country", "FR", 550, nullptr, 2, 500, "5,00 %"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = MakeBook(std::string("eu-") + c.storedFor + ".tdr");
    LaenderDlg page;
    ASSERT_TRUE(page.Create());
    controls::CNewListCtrl2* list = page.List();
    const int germany = RowWithCode(list, "DE");
    list->SelectOnlyItem(germany);
    data::CVarBase other;  // another program with the same book
    other.SetFileName(path);
    EditReducedRate(
        page, "5",
        [&] {
          data::EuLand theirs;
          theirs.m_countryIndex =
              static_cast<int32_t>(list->GetItemData(RowWithCode(list, c.storedFor)));
          theirs.m_normalRate = 1900;
          theirs.m_reducedRate = c.theirs;
          EXPECT_TRUE(other.InsertRecord(theirs));
        },
        c.told);
    int32_t reduced = 0;
    EXPECT_EQ(StoredCountryRecords(reduced), c.records);
    EXPECT_EQ(reduced, c.reduced);
    EXPECT_EQ(list->QueryItemText(germany, 3), c.shown);
    EXPECT_EQ(list->QueryItemText(germany, 2), "19,00 %");
    if (c.records != 1) continue;
    // The next edit changes that record.
    EditReducedRate(page, "5");
    EXPECT_EQ(StoredCountryRecords(reduced), 1);
    EXPECT_EQ(reduced, 500);
  }
}

// Fault guarded: a country record another program held past the wait was
// taken for none, and the edit inserted a second record beside it. The
// hold is told, no dialog opens and the country keeps its one record.
TEST_F(EuCountriesPageTest, ACountryRecordAnotherProgramHoldsIsToldNotDoubled) {
  const std::string path = MakeBook("eu.tdr");
  LaenderDlg page;
  ASSERT_TRUE(page.Create());
  controls::CNewListCtrl2* list = page.List();
  list->SelectOnlyItem(RowWithCode(list, "FR"));
  EditReducedRate(page, "5");
  {
    taldor::test::ForeignLock lock(path);
    ui::ScriptedAnswers answers;
    answers.AnswerMessage(1, "von einem anderen Programm gesperrt");
    page.OnCommand(kCmdEditCountry);
    ExpectNoProblems(answers);
  }
  int32_t reduced = 0;
  EXPECT_EQ(StoredCountryRecords(reduced), 1);
  EXPECT_EQ(reduced, 500);
  EditReducedRate(page, "4");
  EXPECT_EQ(StoredCountryRecords(reduced), 1);
  EXPECT_EQ(reduced, 400);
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
