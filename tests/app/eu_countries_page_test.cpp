#include "app/eu_countries_page.h"

#include <functional>
#include <string>
#include <vector>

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
// then took either). The other program's rate is told where the user
// changed it too, and shown; the country keeps one record, which the next
// edit changes. Rates stored meanwhile for another country leave the edit
// as it is.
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
      {"the edited country", "DE", 600, "Ermässigte USt.: 6,00 %", 1, 600, "6,00 %"},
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

// Regression: the country dialog's OK was refused whole ("Änderung nicht
// gespeichert", no rate named, the dialog closed and the entry lost) when
// another program had changed the country's rates while it was open, also
// a rate the user did not touch. Now a rate only the other program changed
// stays beside the user's; a rate both changed is told, naming it and what
// the book holds, with the dialog kept open on the entry, and another OK
// stores the entry over it. Whether the country had a record when the
// dialog opened or the other program gave it its first.
TEST_F(EuCountriesPageTest, ARateOnlyAnotherProgramChangedStaysAndOneBothChangedIsTold) {
  const struct {
    const char* name;
    bool recordBefore;    // the country has a record when the dialog opens
    int32_t theirNormal;  // what the other program stores meanwhile
    int32_t theirReduced;
    const char* normal;  // what the user types
    const char* reduced;
    std::vector<std::string> told;  // the rates named, none: stored at once
    int32_t storedNormal;           // what the book holds in the end
    int32_t storedReduced;
  } cases[] = {
      {"their normal rate, a stored country", true, 2000, 700, "19", "5", {}, 2000, 500},
      {"their normal rate, a country without record", false, 2000, 700, "19", "5", {}, 2000, 500},
      {"their reduced rate too, a stored country",
       true,
       1900,
       600,
       "19",
       "5",
       {"Ermässigte USt.: 6,00 %"},
       1900,
       500},
      {"their reduced rate too, a country without record",
       false,
       1900,
       600,
       "19",
       "5",
       {"Ermässigte USt.: 6,00 %"},
       1900,
       500},
      {"both rates by both",
       true,
       2000,
       600,
       "18",
       "5",
       {"Normale USt.: 20,00 %", "Ermässigte USt.: 6,00 %"},
       1800,
       500},
      {"the same reduced rate by both", true, 2000, 500, "19", "5", {}, 2000, 500},
  };
  int book = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = MakeBook("eu-merge-" + std::to_string(++book) + ".tdr");
    if (c.recordBefore) {
      data::EuLand germany;
      germany.m_countryIndex = 3;
      germany.m_normalRate = 1900;
      germany.m_reducedRate = 700;
      ASSERT_TRUE(data::GetBookStore().InsertRecord(germany));
      data::GetEuLandArray().Load();
    }
    LaenderDlg page;
    ASSERT_TRUE(page.Create());
    controls::CNewListCtrl2* list = page.List();
    const int germany = RowWithCode(list, "DE");
    list->SelectOnlyItem(germany);
    data::CVarBase other;  // another program with the same book
    other.SetFileName(path);
    ui::ScriptedAnswers answers;
    bool stayedOpen = false;
    std::string kept;
    answers.AnswerDialog(kCountryDialog, [&](ui::CNewDialog& dialog) {
      ui::ScriptedAnswers::TypeText(dialog, kIdCountryNormalRate, c.normal);
      ui::ScriptedAnswers::TypeText(dialog, kIdCountryReducedRate, c.reduced);
      data::EuLand theirs;
      bool found = false;
      for (data::EuLand record; record.ReadNext();) found = found || record.m_countryIndex == 3;
      if (found) {
        EXPECT_TRUE(other.LoadRecord(theirs, data::GetEuLandArray().GetById(3).recordId));
      }
      theirs.m_countryIndex = 3;
      theirs.m_normalRate = c.theirNormal;
      theirs.m_reducedRate = c.theirReduced;
      EXPECT_TRUE(found ? other.UpdateRecord(theirs) : other.InsertRecord(theirs));
      ui::ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
      stayedOpen = !dialog.IsEnded();
      kept = ui::GetWindowCaption(dialog.GetDlgItem(kIdCountryReducedRate));
      if (stayedOpen) ui::ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
      EXPECT_TRUE(dialog.IsEnded());
      return ui::kIdOk;
    });
    std::string told;
    if (!c.told.empty()) {
      answers.AnswerMessage(ui::kIdOk, "Steuersätze nicht gespeichert");
    }
    page.OnCommand(kCmdEditCountry);
    ExpectNoProblems(answers);
    EXPECT_EQ(stayedOpen, !c.told.empty());
    if (!c.told.empty()) {
      ASSERT_EQ(answers.Shown().size(), 2u) << "the dialog and one message";
      told = answers.Shown()[1].text;
      EXPECT_NE(kept.find(c.reduced), std::string::npos) << "the entry stays: " << kept;
    }
    for (const std::string& rate : c.told) EXPECT_NE(told.find(rate), std::string::npos) << told;
    if (c.told.size() == 1) EXPECT_EQ(told.find("Normale USt."), std::string::npos) << told;
    int32_t reduced = 0;
    EXPECT_EQ(StoredCountryRecords(reduced), 1);
    EXPECT_EQ(reduced, c.storedReduced);
    EXPECT_EQ(list->QueryItemText(germany, 2), FormatRate(c.storedNormal));
    EXPECT_EQ(list->QueryItemText(germany, 3), FormatRate(c.storedReduced));
    data::GetEuLandArray().Load();
    EXPECT_EQ(data::GetEuLandArray().GetById(3).normalRate, c.storedNormal);
  }
}

// Regression: two programs that gave a country its first rates at the same
// moment (each dialog's OK looked for the country's record before the other
// stored it) stored two records for it, and every load took either. The
// program that stored second looks again after its insert, finds the
// other's record stored first, takes its own away and stores the entry into
// that one: the country keeps one record, with a rate only the other
// program set beside the user's, and a rate both set is told.
TEST_F(EuCountriesPageTest, TwoProgramsGivingACountryItsFirstRatesAtOnceLeaveItOne) {
  const struct {
    const char* name;
    int32_t theirReduced;
    const char* told;  // the rate named, nullptr: stored at once
  } cases[] = {
      {"their normal rate", 700, nullptr},
      {"their reduced rate too", 600, "Ermässigte USt.: 6,00 %"},
  };
  int book = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = MakeBook("eu-race-" + std::to_string(++book) + ".tdr");
    LaenderDlg page;
    ASSERT_TRUE(page.Create());
    controls::CNewListCtrl2* list = page.List();
    const int germany = RowWithCode(list, "DE");
    list->SelectOnlyItem(germany);
    // The other program's record takes an id below the one this program's
    // insert gets: it stored first. Its insert is made to come after this
    // program's (at the sync that ends it), where this program's look
    // before its insert could not see it.
    struct StoresFirstAtOurSync : data::CVarBase::FileTrace {
      void Write(uint64_t, const uint8_t*, size_t) override { wrote = armed; }
      void Synced() override {
        if (!wrote || done) return;
        done = true;
        theirs.m_countryIndex = 3;
        theirs.m_normalRate = 2000;
        EXPECT_TRUE(other.InsertRecord(theirs, false));
      }
      data::CVarBase other;
      data::EuLand theirs;
      bool armed = false;
      bool wrote = false;
      bool done = false;
    } trace;
    trace.other.SetFileName(path);
    trace.theirs.m_countryIndex = 6;
    ASSERT_TRUE(trace.other.InsertRecord(trace.theirs));
    trace.theirs.SetInUse(false);
    ASSERT_TRUE(trace.other.UpdateRecord(trace.theirs));
    trace.theirs.m_reducedRate = c.theirReduced;
    ui::ScriptedAnswers answers;
    answers.AnswerDialog(kCountryDialog, [&](ui::CNewDialog& dialog) {
      ui::ScriptedAnswers::TypeText(dialog, kIdCountryReducedRate, "5");
      trace.armed = true;
      data::GetBookStore().SetFileTrace(&trace);
      ui::ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
      data::GetBookStore().SetFileTrace(nullptr);
      EXPECT_TRUE(trace.done) << "the other program stored while this one did";
      EXPECT_EQ(!dialog.IsEnded(), c.told != nullptr);
      if (!dialog.IsEnded()) ui::ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
      EXPECT_TRUE(dialog.IsEnded());
      return ui::kIdOk;
    });
    if (c.told) answers.AnswerMessage(ui::kIdOk, c.told);
    page.OnCommand(kCmdEditCountry);
    ExpectNoProblems(answers);
    int32_t reduced = 0;
    EXPECT_EQ(StoredCountryRecords(reduced), 1);
    EXPECT_EQ(reduced, 500);
    data::EuLand stored;
    ASSERT_TRUE(data::GetBookStore().LoadRecord(stored, trace.theirs.GetRecordId()));
    EXPECT_EQ(stored.m_normalRate, 2000);
    EXPECT_EQ(stored.m_reducedRate, 500);
    EXPECT_EQ(list->QueryItemText(germany, 2), "20,00 %");
    EXPECT_EQ(list->QueryItemText(germany, 3), "5,00 %");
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
