// The account totals page over the test book: tabs, gross and net, the
// comparison switch, command states, CSV file and the booking filter of a
// line.
#include "evaluations/account_totals_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>
#include <utility>
#include <vector>

#include <QImage>
#include <QPainter>

#include "bookings/account_choice.h"
#include "data/booking_filter.h"
#include "data/option_item.h"
#include "data/record_store.h"
#include "evaluations/report_ctrl.h"
#include "foundation/line_file.h"
#include "foundation/period.h"
#include "printing/core/print_documents.h"
#include "printing/print_renderer.h"
#include "tests/evaluations/report_test_support.h"
#include "tests/evaluations/ui/page_output.h"
#include "tests/support/fake_user_interface.h"
#include "tests/support/held_book.h"
#include "tests/support/scripted_answers.h"
#include "ui/framework/cmd_ui.h"
#include "ui/framework/dialog_results.h"
#include "ui/framework/template_controls.h"

namespace evaluations::test {
namespace {

class TotalsPageTest : public ReportBookTest {
 protected:
  void SetUp() override {
    ReportBookTest::SetUp();
    BookTheYear();
    foundation::GetSharedPeriod() = Year2024();
    GetTotalsPageState() = TotalsPageState();
  }
  static std::string Lines(const CSummenDlg& page) {
    std::string text;
    for (int i = 0; i < page.Report()->LineCount(); ++i) text += page.Report()->LineText(i) + "\n";
    return text;
  }
  static bool Enabled(CSummenDlg& page, unsigned id) {
    ui::CCmdUI cmd(id);
    page.OnUpdateCommand(cmd);
    return cmd.m_bEnabled;
  }
  static int LineWithLink(const CSummenDlg& page, uint32_t link) {
    for (int i = 0; i < page.Report()->LineCount(); ++i)
      if (page.Report()->m_aLinks[static_cast<size_t>(i)] == link) return i;
    return -1;
  }
};

// 32860 "Konten wählen" was always disabled on this page.
TEST_F(TotalsPageTest, ChooseAccountsLeavesTheUntickedAccountsOutOfTheTab) {
  CSummenDlg page;
  ASSERT_TRUE(page.Create());
  page.SelectTab(3);
  EXPECT_FALSE(Enabled(page, ui::kCmdChooseAccounts));
  page.SelectTab(1);
  ASSERT_TRUE(Enabled(page, ui::kCmdChooseAccounts));
  ASSERT_NE(Lines(page).find("4900 Bürobedarf"), std::string::npos);
  ui::ScriptedAnswers answers;
  answers.AnswerDialog(bookings::kChooseAccountsDialog, [](ui::CNewDialog& dialog) {
    EXPECT_NE(ui::GetWindowCaption(dialog.GetDlgItem(bookings::kIdChoiceTitle))
                  .find("Kontensummen Ausgaben"),
              std::string::npos);
    ui::ScriptedAnswers::ClickButton(dialog, bookings::kIdChoiceNone);
    ui::ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    return ui::kIdCancel;
  });
  page.OnCommand(ui::kCmdChooseAccounts);
  for (const std::string& problem : answers.Problems()) ADD_FAILURE() << problem;
  const std::vector<int32_t> excluded =
      data::GetOptionCache().GetIntList(data::kOptTotalsAccounts0 + 1);
  EXPECT_NE(std::find(excluded.begin(), excluded.end(), kOffice), excluded.end());
  EXPECT_EQ(Lines(page).find("4900 Bürobedarf"), std::string::npos) << Lines(page);
  // The other tabs keep their own lists.
  EXPECT_TRUE(data::GetOptionCache().GetIntList(data::kOptTotalsAccounts0).empty());
}

TEST_F(TotalsPageTest, TabsShowTheirFigures) {
  CSummenDlg page;
  ASSERT_TRUE(page.Create());
  struct Case {
    int tab;
    const char* expected;
  } cases[] = {{0, "4400 Erlöse 19 %\t119,00\t19,00\t\t59,50"},
               {1, "4900 Bürobedarf\t35,70\t5,70\t\t10,70"},
               {2, "5425 Innergem. Erwerb\t\t200,00"},
               {3, "1200 Bank\t914,26\t200,00\t\t714,26"}};
  for (const Case& c : cases) {
    page.SelectTab(c.tab);
    EXPECT_EQ(GetTotalsPageState().tab, c.tab);
    EXPECT_NE(Lines(page).find(c.expected), std::string::npos) << c.tab << "\n" << Lines(page);
  }
}

// A totals page whose walk over the book was cut short stayed blank, with
// nothing on it saying that the book was not read; now it says so where
// its figures stand. Once the hold has ended, the next period step or
// another tab shows them (a tab with the same accounts kept the note).
TEST_F(TotalsPageTest, ATotalsPageThatCouldNotReadTheBookSaysSo) {
  struct Case {
    const char* next;
    std::function<void(CSummenDlg&)> step;
    const char* shown;
  };
  const Case cases[] = {
      {"the next period step", [](CSummenDlg& page) { page.OnPeriodStepped(); },
       "4400 Erlöse 19 %"},
      {"another tab", [](CSummenDlg& page) { page.SelectTab(1); }, "4900 Bürobedarf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.next);
    GetTotalsPageState() = TotalsPageState();
    taldor::test::FakeUserInterface told;
    CSummenDlg page;
    taldor::test::RunWhileHeld(path_, 0, [&] { ASSERT_TRUE(page.Create()); });
    EXPECT_NE(Lines(page).find("Buch nicht gelesen"), std::string::npos) << Lines(page);
    EXPECT_EQ(told.MessageTexts().size(), 1u) << "told once";
    data::EndUserAction();  // the user's next click
    c.step(page);
    EXPECT_EQ(Lines(page).find("Buch nicht gelesen"), std::string::npos) << Lines(page);
    EXPECT_NE(Lines(page).find(c.shown), std::string::npos) << Lines(page);
  }
}

// A deposit with VAT is no supply and owes none: "Netto" shows it whole, as
// "Brutto" and the profit and loss do (its 7,00 were in no column and
// missing from the total).
TEST_F(TotalsPageTest, NetChangesOnlyTheAmountColumns) {
  Book(kBank, kPrivateIncome, 10700, 700, foundation::CDate(6, 7, 2024), "Einlage Ware");
  CSummenDlg page;
  ASSERT_TRUE(page.Create());
  page.SelectTab(0);
  struct Case {
    bool net;
    const char* line;
  };
  const Case cases[] = {
      {true, "4400 Erlöse 19 %\t100,00\t19,00\t\t50,00\t<green>+50,00"},
      {true, "1890 Privateinlagen\t407,00\t\t\t\t<green>+407,00"},
      {true, "<b>Summe:\t<b>960,33\t"},
      {false, "4400 Erlöse 19 %\t119,00\t19,00\t\t59,50\t<green>+59,50"},
      {false, "1890 Privateinlagen\t407,00\t\t\t\t<green>+407,00"},
      {false, "<b>Summe:\t<b>1.040,26\t"},
  };
  for (const Case& c : cases) {
    page.SetNet(c.net);
    EXPECT_NE(Lines(page).find(c.line), std::string::npos) << c.net << " " << c.line << "\n"
                                                           << Lines(page);
  }
}

// The Brutto/Netto strip showed neither tab as chosen (a tab without a
// colour of its own was drawn like the others), so net figures read like
// gross ones. The chosen tab is filled, the other is not, and a click on
// the other moves the fill.
TEST_F(TotalsPageTest, TheGrossNetStripShowsTheChosenFigures) {
  ExpectTheGrossNetStripToShowTheChoice<CSummenDlg>(kIdTotalsGrossNet);
}

// The totals page printed a long account name cut where an empty cell
// followed it ("3425 Innergem. Erwerb 19'"): the name runs on over the
// empty cells after it, in print as on screen.
class TotalsPrintTest : public ReportBookTest {
 protected:
  void SetUp() override {
    ReportBookTest::SetUp();
    foundation::GetSharedPeriod() = Year2024();
    GetTotalsPageState() = TotalsPageState();
  }
};

TEST_F(TotalsPrintTest, AnAccountNameBeforeAnEmptyCellPrintsWhole) {
  constexpr int32_t kLongName = 3425;
  AddAccount(kLongName, data::kKindExpense, "Innergemeinschaftlicher Erwerb 19 %",
             [](data::CKonto& a) { a.m_taxFreeEu = 1; });
  data::GetAccountCache().Load();
  Book(kCash, kSales, 11900, 1900, foundation::CDate(1, 12, 2024), "Verkauf");
  Book(kBank, kLongName, -20000, 1900, foundation::CDate(2, 12, 2024), "Maschine");
  CSummenDlg page;
  ASSERT_TRUE(page.Create());
  page.SelectTab(2);
  page.OnCommand(ui::kCmdPrint);
  for (const printing::CPrintDocument* document :
       {&printing::GetPortraitPrintDocument(), &printing::GetLandscapePrintDocument()}) {
    EXPECT_EQ(CountPrints(*document, "3425 Innergemeinschaftlicher Erwerb 19 %"), 1);
    EXPECT_EQ(CountCutPrints(*document, "3425 Innergemeinschaftlicher Erwerb 19 %"), 0);
  }
}

// The print preview cut the period headings of a day-range period
// ("1.12.2026 - 31.01.202") that the PDF printed whole: it set them in the
// screen's font, wider than the PDF's, and cut them at their column.
TEST_F(TotalsPrintTest, ThePreviewShowsTheHeadingsOfADayRangePeriodWhole) {
  foundation::GetSharedPeriod() = foundation::CPeriod(1, 12, 2026, 31, 1, 2027);
  Book(kCash, kSales, 11900, 1900, foundation::CDate(15, 12, 2026), "Verkauf");
  CSummenDlg page;
  ASSERT_TRUE(page.Create());
  page.OnCommand(ui::kCmdPrint);
  printing::CPrintDocument& document = printing::GetPortraitPrintDocument();
  // The first and last column of the item's text as the preview draws it:
  // an A4 page `height` pixels high, the item alone on white.
  const auto inked = [&document](const printing::CPrintItem& item, int height) {
    QImage image(height * 3 / 4, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    document.FitToRect(printing::kFitCenterH | printing::kFitCenterV, 0, 0, image.width(), height);
    printing::DrawItem(document, painter, item);
    painter.end();
    std::pair<int, int> columns{-1, -1};
    for (int x = 0; x < image.width(); ++x) {
      for (int y = 0; y < image.height(); ++y) {
        if (qGray(image.pixel(x, y)) >= 200) continue;
        if (columns.first < 0) columns.first = x;
        columns.second = x;
      }
    }
    return columns;
  };
  int headings = 0;
  for (const auto& item : document.Items()) {
    if (item->m_strText != "01.12.2026 - 31.01.2027" &&
        item->m_strText != "01.12.2025 - 31.01.2026") {
      continue;
    }
    ++headings;
    // The same heading with room on both sides is drawn whole.
    printing::CPrintItem roomy = *item;
    roomy.m_rect.left -= 400;
    roomy.m_rect.right += 400;
    for (int height = 560; height <= 1000; height += 40) {
      const auto drawn = inked(*item, height);
      const auto whole = inked(roomy, height);
      EXPECT_NEAR(drawn.first, whole.first, 1) << item->m_strText << " at " << height;
      EXPECT_NEAR(drawn.second, whole.second, 1) << item->m_strText << " at " << height;
    }
  }
  EXPECT_EQ(headings, 2) << "this period and the one a year before";
}

TEST_F(TotalsPageTest, ComparisonSwitchIsStoredInTheBook) {
  CSummenDlg page;
  ASSERT_TRUE(page.Create());
  page.ToggleComparison();
  EXPECT_FALSE(page.HasComparison());
  EXPECT_EQ(data::GetOptionCache().GetInt(data::kOptPreviousYear, 1), 0);
  EXPECT_EQ(Lines(page).find("Vorjahr"), std::string::npos) << Lines(page);
}

TEST_F(TotalsPageTest, CommandStatesFollowTabAndSelection) {
  CSummenDlg page;
  ASSERT_TRUE(page.Create());
  page.SelectTab(0);
  EXPECT_FALSE(Enabled(page, ui::kCmdShowBookings)) << "no selection";
  EXPECT_TRUE(Enabled(page, kCmdTotalsComparison));
  page.Report()->m_nSelected = LineWithLink(page, kSales);
  EXPECT_TRUE(Enabled(page, ui::kCmdShowBookings));
  EXPECT_TRUE(Enabled(page, ui::kCmdShowPreviousYear));
  page.SelectTab(3);
  EXPECT_FALSE(Enabled(page, kCmdTotalsComparison));
}

TEST_F(TotalsPageTest, ShowBookingsFillsTheSearchFilter) {
  CSummenDlg page;
  ASSERT_TRUE(page.Create());
  page.SelectTab(0);
  page.Report()->m_nSelected = LineWithLink(page, kSales);
  ASSERT_GE(page.Report()->m_nSelected, 0);
  page.ShowBookings(true);
  const data::CBookingFilter& filter = data::GetBookingSearchFilter();
  EXPECT_EQ(filter.m_accountOn, 1);
  EXPECT_EQ(filter.m_account, kSales);
  EXPECT_EQ(filter.m_periodOn, 1);
  EXPECT_EQ(filter.m_period.m_dateFrom, foundation::CDate(1, 1, 2023));
}

TEST_F(TotalsPageTest, CsvFileHoldsHeaderAndAccountLines) {
  CSummenDlg page;
  ASSERT_TRUE(page.Create());
  page.SelectTab(3);
  const std::string path = std::string(std::getenv("TALDOR_HOME")) + "/summen.csv";
  ASSERT_EQ(foundation::WriteLineFile(path, page.CsvLines()), 0);
  std::ifstream file(path, std::ios::binary);
  std::stringstream content;
  content << file.rdbuf();
  EXPECT_EQ(content.str(),
            "Konto\tBezeichnung\tEinnahmen\tAusgaben\t \tSaldo\t \r\n"
            "1000\tKasse\t119,00\t185,70\t\t-17,90\t\r\n"
            "1200\tBank\t914,26\t200,00\t\t714,26\t\r\n");
}

}  // namespace
}  // namespace evaluations::test
