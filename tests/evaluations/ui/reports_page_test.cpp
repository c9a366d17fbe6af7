/*
 * Drives the reports page through the commands its controls send and checks header, report lines,
 * months table, print documents and the MOSS file. A page reads the shared period, the remembered
 * page state and the options when it is created, so tests set these first and call Create
 * afterwards. Showing the bookings of a line turns the line's link number into a shared selection
 * or search filter and posts the command that opens it; the ReportLinksTest cases call that
 * conversion directly, without a page. Dialogs and menus are answered by scripts prepared before
 * the command runs.
 */
#include "evaluations/reports_page.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <fstream>
#include <memory>
#include <sstream>

#include "data/booking_filter.h"
#include "data/booking_selection.h"
#include "data/option_item.h"
#include "evaluations/report_ctrl.h"
#include "evaluations/reports_page_links.h"
#include "foundation/amounts.h"
#include "foundation/period.h"
#include "foundation/user_interface.h"
#include "printing/core/print_documents.h"
#include "printing/print_page.h"
#include "tests/evaluations/report_test_support.h"
#include "tests/evaluations/ui/page_output.h"
#include "tests/support/fake_user_interface.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/foreign_lock.h"
#include "tests/support/scripted_answers.h"
#include "ui/controls/column_wnd.h"
#include "ui/controls/owner_data_list.h"
#include "ui/framework/dialog_results.h"
#include "ui/framework/qt_user_interface.h"
#include "ui/framework/tab_ctrl.h"
#include "ui/framework/template_controls.h"

namespace evaluations::test {
namespace {

class ReportsPageTest : public ReportBookTest {
 protected:
  // The period and the page state are shared objects that outlive a page, so both are set anew
  // here; otherwise a test would start with the report type or year that the one before it left
  // behind.
  void SetUp() override {
    ReportBookTest::SetUp();
    BookTheYear();
    foundation::GetSharedPeriod() = Year2024();
    GetReportsPageState() = ReportsPageState();
  }

  // The report control's lines joined by "\n".
  static std::string Lines(const CReportDlg& page) {
    std::string text;
    for (int i = 0; i < page.Report()->LineCount(); ++i) text += page.Report()->LineText(i) + "\n";
    return text;
  }
  static std::string Caption(CReportDlg& page, int id) {
    return ui::GetWindowCaption(page.GetDlgItem(id));
  }
  // isHidden tells whether the control itself was hidden. isVisible would also be false for a
  // control that is merely inside a page not shown on screen, as in these tests. A control that
  // does not exist counts as not visible.
  static bool Visible(CReportDlg& page, int id) {
    QWidget* control = page.GetDlgItem(id);
    return control && !control->isHidden();
  }
};

TEST_F(ReportsPageTest, OpensOnProfitAndLossAndOffersAllTabsInAVatBook) {
  CReportDlg page;
  ASSERT_TRUE(page.Create());
  EXPECT_EQ(GetReportsPageState().type, kReportProfitLoss);
  // The numbers are report types in tab order, not tab positions: type 6, the months table, stands
  // fifth, before the two VAT reports 4 and 5.
  EXPECT_EQ(page.OfferedTypes(), (std::vector<int>{0, 1, 2, 3, 6, 4, 5}));
  EXPECT_EQ(Caption(page, kIdReportHeader), "<h1>Gewinnermittlung   <link>2024</link>");
  EXPECT_NE(Lines(page).find("4900 Bürobedarf"), std::string::npos) << Lines(page);
  EXPECT_TRUE(Visible(page, kIdReportControl));
  EXPECT_FALSE(Visible(page, kIdMonthsTable));
  EXPECT_FALSE(Visible(page, kIdReportAccount));
}

// One page is switched through the reports, so leftovers of the previous report would show up too.
// The months table is not among the cases because it has a control of its own instead of report
// lines.
TEST_F(ReportsPageTest, EachReportShowsWhatItsBuilderMakes) {
  CReportDlg page;
  ASSERT_TRUE(page.Create());
  struct Case {
    int type;
    const char* expected;  // a text the report holds
  } cases[] = {
      {kReportIncome, "Verkauf Januar"},
      {kReportExpenses, "Papier"},
      {kReportComplete, "Bücher"},
      {kReportProfitLoss, "Erlöse"},
      {kReportVat, "USt."},
      {kReportEuCountries, "Österreich"},
  };
  for (const Case& c : cases) {
    page.SelectReportType(c.type);
    EXPECT_EQ(GetReportsPageState().type, c.type);
    const std::string lines = Lines(page);
    EXPECT_NE(lines.find(c.expected), std::string::npos) << c.type << "\n" << lines;
    EXPECT_FALSE(page.PrintTitle().empty()) << c.type;
    // The types up to kReportComplete are the three booking reports, and the account control
    // belongs to them alone.
    EXPECT_EQ(Visible(page, kIdReportAccount), c.type <= kReportComplete) << c.type;
  }
  // The expense report leaves income out.
  page.SelectReportType(kReportExpenses);
  EXPECT_EQ(Lines(page).find("Verkauf Januar"), std::string::npos);
  // The EU report keeps its MOSS CSV lines.
  page.SelectReportType(kReportEuCountries);
  ASSERT_FALSE(page.MossCsvLines().empty());
  EXPECT_EQ(page.MossCsvLines().front(), "#v1.0");
}

// A report whose walk over the book was cut short stayed blank, with
// nothing on the page saying that the book was not read; now the report
// says so where its figures stand.
TEST_F(ReportsPageTest, AReportThatCouldNotReadTheBookSaysSo) {
  CReportDlg page;
  ASSERT_TRUE(page.Create());
  taldor::test::FakeUserInterface told;
  // The page was created while the book could still be read, so what fails under the lock is the
  // rebuilding done by SelectReportType.
  taldor::test::ForeignLock lock(path_, 256);
  ASSERT_TRUE(lock.Locked());
  for (const int type : {kReportVat, kReportIncome, kReportExpenses, kReportComplete,
                         kReportProfitLoss, kReportEuCountries}) {
    page.SelectReportType(type);
    const std::string lines = Lines(page);
    EXPECT_NE(lines.find("Buch nicht gelesen"), std::string::npos) << type << "\n" << lines;
  }
  // Six reports failed one after the other, yet the user gets one message; the reports themselves
  // carry the notice each time.
  EXPECT_EQ(told.MessageTexts().size(), 1u) << "told once";
  lock.Release();
  // Choosing the type again reads the book anew, so the notice has to vanish once the lock is
  // gone.
  page.SelectReportType(kReportVat);
  EXPECT_EQ(Lines(page).find("Buch nicht gelesen"), std::string::npos) << Lines(page);
}

TEST_F(ReportsPageTest, TabClicksChooseTheReportInTabOrder) {
  CReportDlg page;
  ASSERT_TRUE(page.Create());
  auto* strip = dynamic_cast<ui::CMyTabCtrl*>(page.GetDlgItem(kIdReportTabs));
  ASSERT_NE(strip, nullptr);
  strip->LayoutTabs();
  ASSERT_EQ(strip->TabCount(), 7);
  EXPECT_EQ(strip->TabText(3), "Gewinn & Verlust");
  EXPECT_EQ(strip->TabText(4), "Monate");
  EXPECT_EQ(strip->TabText(6), "USt. EU (MOSS)");
  EXPECT_EQ(strip->m_nSelected, 3) << "the profit-and-loss tab";
  // A click is imitated in two steps: the strip holds the new tab, then the page gets the strip's
  // command and looks the tab up. Position 4 has to lead to type 6, so the page must go through
  // the offered types and not use the position as the type.
  strip->m_nSelected = 4;  // the fifth tab: the months table
  page.OnCommand(kIdReportTabs);
  EXPECT_EQ(GetReportsPageState().type, kReportMonths);
  EXPECT_TRUE(Visible(page, kIdMonthsTable));
  EXPECT_FALSE(Visible(page, kIdReportControl));
  strip->m_nSelected = 99;
  page.OnCommand(kIdReportTabs);
  EXPECT_EQ(GetReportsPageState().type, kReportIncome) << "an invalid tab means the first type";
}

// The step command takes its direction from m_nStepDirection: 1 goes forward, 0 goes back and -1
// means no step. Which value moves depends on the report shown: the shared period, or for the
// months table its own year.
TEST_F(ReportsPageTest, PeriodStepsMoveThePeriodAndTheMonthsYear) {
  CReportDlg page;
  ASSERT_TRUE(page.Create());
  page.m_nStepDirection = 1;
  page.OnCommand(ui::kCmdPeriodStep);
  EXPECT_EQ(foundation::GetSharedPeriod().Format(), "2025");
  EXPECT_EQ(Caption(page, kIdReportHeader), "<h1>Gewinnermittlung   <link>2025</link>");
  EXPECT_NE(Lines(page).find("2024"), std::string::npos) << "the comparison shows the last year";

  // The months year is set apart from the period, which is at 2025 by now, so that the step back
  // to 2023 shows which of the two was moved.
  GetReportsPageState().monthsYear = 2024;
  page.SelectReportType(kReportMonths);
  page.m_nStepDirection = 0;
  page.OnCommand(ui::kCmdPeriodStep);
  EXPECT_EQ(GetReportsPageState().monthsYear, 2023);
  EXPECT_EQ(foundation::GetSharedPeriod().Format(), "2025") << "the months table keeps the period";
  EXPECT_NE(Caption(page, kIdReportHeader).find("<link>2023</link>"), std::string::npos);

  page.m_nStepDirection = -1;
  page.OnCommand(ui::kCmdPeriodStep);
  EXPECT_EQ(GetReportsPageState().monthsYear, 2023) << "no direction, no step";
}

TEST_F(ReportsPageTest, MonthsTableListsTheYearsExpensesPerAccount) {
  GetReportsPageState().monthsYear = 2024;
  GetReportsPageState().type = kReportMonths;
  CReportDlg page;
  ASSERT_TRUE(page.Create());
  ui::CNewListCtrl6* list = page.MonthsTable();
  ASSERT_NE(list, nullptr);
  EXPECT_GE(list->GetItemCount(), 1);
  EXPECT_EQ(list->GetColumnCount(), 14);
  bool office = false;
  for (int row = 0; row < list->GetItemCount(); ++row)
    office = office || list->GetItemData(row) == static_cast<uint32_t>(kOffice);
  // The row data holds the account, which finds the row without depending on the sort order or the
  // wording of its text.
  EXPECT_TRUE(office);
  // The totals are not a row of the list but sit in a separate window attached to it, so a loop
  // over the rows does not meet them.
  auto* totals = dynamic_cast<controls::CColumnWnd*>(list->m_pColumnWnd);
  ASSERT_NE(totals, nullptr);
  EXPECT_EQ(totals->GetText(0), "Summe");
}

// The reverse charge of an intra-community acquisition in the income and
// complete reports: no amount, the rate under "MwSt.", the VAT under
// "USt./VSt.", no net amount. The rate, centred after the empty amount,
// was drawn in the amount column and left its own column empty.
TEST_F(ReportsPageTest, TheReverseChargeLineShowsEachValueInItsColumn) {
  CReportDlg page;
  ASSERT_TRUE(page.Create());
  CReportCtrl& report = *page.Report();
  // The line looked for has seven cells split by tabs: date, number, text, an empty amount, 19 %,
  // 38,00 and an empty net. Cells 3 and 6 must therefore stay blank in the picture and cells 4 and
  // 5 must show something.
  for (int type : {kReportIncome, kReportComplete}) {
    SCOPED_TRACE(type);
    page.SelectReportType(type);
    int line = -1;
    for (int i = 0; i < report.LineCount(); ++i)
      if (report.LineText(i) == "01.07.2024\t9\tMaschine aus Polen\t\t19 %\t38,00\t") line = i;
    ASSERT_GE(line, 0) << Lines(page);
    // Scrolled into view, as the user would.
    for (int step = 0; step < line && report.LineRect(line).bottom() >= report.height(); ++step)
      report.ScrollBy(1);
    // Painted after the scrolling, and the line's rectangle is taken after it as well, so that
    // both refer to the same scroll position.
    QImage image(report.size(), QImage::Format_RGB32);
    report.render(&image);
    const std::vector<int>& widths = report.ColumnWidths();
    ASSERT_EQ(widths.size(), 7u);
    const QRect rect = report.LineRect(line);
    // Pixels can only be read inside the image; a line still below its edge has to stop the test
    // here.
    ASSERT_LT(rect.bottom(), image.height());
    // The dark (text) pixels of the line within column `column`.
    const auto ink = [&](size_t column) {
      // A column starts where the widths before it end: for column 4 that is the line's left edge
      // plus widths 0 to 3. Grey values below 128 count as text, which leaves out the light fills
      // behind it.
      int left = rect.left();
      for (size_t c = 0; c < column; ++c) left += widths[c];
      int dark = 0;
      for (int x = left; x < left + widths[column]; ++x)
        for (int y = rect.top(); y <= rect.bottom(); ++y) dark += qGray(image.pixel(x, y)) < 128;
      return dark;
    };
    EXPECT_EQ(ink(3), 0) << "Betrag";
    EXPECT_GT(ink(4), 0) << "MwSt.";
    EXPECT_GT(ink(5), 0) << "USt./VSt.";
    EXPECT_EQ(ink(6), 0) << "Netto";
  }
}

TEST_F(ReportsPageTest, PrintFillsBothDocumentsWithTheReport) {
  CReportDlg page;
  ASSERT_TRUE(page.Create());
  page.SelectReportType(kReportVat);
  page.OnCommand(ui::kCmdPrint);
  // One print command has to lay out both orientations.
  for (printing::CPrintDocument* document :
       {&printing::GetPortraitPrintDocument(), &printing::GetLandscapePrintDocument()}) {
    int texts = 0;
    bool title = false;
    for (const auto& item : document->Items()) {
      if (item->m_nKind != printing::kItemText) continue;
      ++texts;
      title = title || item->m_strText.find("Umsatzsteuer") != std::string::npos;
    }
    EXPECT_GT(texts, 10);
    EXPECT_TRUE(title);
  }
  EXPECT_EQ(printing::GetLandscapePrintDocument().m_rcPage.right, 2970);
  // The print page starts with portrait although the landscape document is filled as well.
  EXPECT_EQ(printing::GetPrintPageState().landscape, 0);
}

// A booking report without any document number printed every date cut
// ("01.12.20"): the empty number column after the date did not widen the
// date column, and the print cut the date at its column's edge. A text
// runs on over the empty cells after it, in print as on screen.
class ReportsPrintTest : public ReportBookTest {
 protected:
  // Does not call BookTheYear, so that the test's own two bookings, which have no document number,
  // decide how wide the columns get.
  void SetUp() override {
    ReportBookTest::SetUp();
    foundation::GetSharedPeriod() = Year2024();
    GetReportsPageState() = ReportsPageState();
  }
};

TEST_F(ReportsPrintTest, AReportWithoutDocumentNumbersPrintsWholeDates) {
  // Amounts and rates are in hundredths: 11900 is 119,00 with 1900 for 19 %. The expense is booked
  // with a negative amount.
  Book(kCash, kSales, 11900, 1900, foundation::CDate(1, 12, 2024), "Verkauf");
  Book(kBank, kOffice, -2380, 1900, foundation::CDate(2, 12, 2024), "Papier");
  for (const int type : {kReportIncome, kReportComplete}) {
    SCOPED_TRACE(type);
    CReportDlg page;
    ASSERT_TRUE(page.Create());
    page.SelectReportType(type);
    page.OnCommand(ui::kCmdPrint);
    for (const printing::CPrintDocument* document :
         {&printing::GetPortraitPrintDocument(), &printing::GetLandscapePrintDocument()}) {
      // The count guards the next check: a document without the date would have no cut date
      // either.
      EXPECT_EQ(CountPrints(*document, "01.12.2024"), 1);
      EXPECT_EQ(CountCutPrints(*document, "01.12.2024"), 0);
    }
  }
}

TEST_F(ReportsPageTest, NetAndGrossAreStoredAndRebuildTheTable) {
  GetReportsPageState().type = kReportMonths;
  CReportDlg page;
  ASSERT_TRUE(page.Create());
  page.OnCommand(kCmdShowNet);
  EXPECT_TRUE(page.IsNet());
  // The second page is created while the first still exists, so it can only know about net from
  // the stored setting. The last command below puts that setting back to gross.
  CReportDlg again;
  ASSERT_TRUE(again.Create());
  EXPECT_TRUE(again.IsNet()) << "the setting outlives the page";
  again.OnCommand(kCmdShowGross);
  EXPECT_FALSE(again.IsNet());
}

TEST_F(ReportsPageTest, WithoutVatARememberedVatReportFallsBackToTheMonthsTable) {
  // The option has to be off before the page is created, because the offered types and the
  // remembered type are settled there.
  ASSERT_TRUE(data::GetOptionCache().SetInt(data::kOptUsesVat, 0));
  GetReportsPageState().type = kReportVat;
  CReportDlg page;
  ASSERT_TRUE(page.Create());
  EXPECT_EQ(page.OfferedTypes(), (std::vector<int>{0, 1, 2, 3, 6}));
  // The remembered VAT report, type 4, is no longer offered, so the page takes type 6 and not the
  // profit and loss report it opens with by default.
  EXPECT_EQ(GetReportsPageState().type, kReportMonths);
}

TEST_F(ReportsPageTest, TheBuilderIsRegisteredForPageFive) {
  int registered = -1;
  std::function<ui::CMainChildDlg*()> builder;
  // Registration hands the page number and a builder to the function it is given. The builder is
  // moved out, since the parameter ends with the call, and run later, as a main window would do
  // when the page is first needed.
  RegisterReportsPage([&](int page, std::function<ui::CMainChildDlg*()> made) {
    registered = page;
    builder = std::move(made);
  });
  EXPECT_EQ(registered, 5);
  ASSERT_TRUE(builder);
  // The builder returns a plain pointer and the caller owns the page.
  std::unique_ptr<ui::CMainChildDlg> page(builder());
  EXPECT_NE(dynamic_cast<CReportDlg*>(page.get()), nullptr);
}

}  // namespace
}  // namespace evaluations::test

namespace evaluations::test {
namespace {

class ReportLinksTest : public ReportBookTest {
 protected:
  // The accounts are loaded before a link is converted, as group lines are resolved to the
  // accounts that belong to the group.
  void SetUp() override {
    ReportBookTest::SetUp();
    data::GetAccountCache().Load();
  }
};

// A link packs its target into one number, by report type. Type 3 holds the account doubled, plus
// 1 for its group: account 7 gives 14, its group 15. Type 4 holds rate * 65536 + category * 256 +
// kind, here 1900, 3 and 1. Type 5 holds (country + 2) * 16384 + rate, or 11111 for the total
// line. The result is the command that opens the bookings, or 0 when there is nothing to open.
TEST_F(ReportLinksTest, ReportLinesFillTheSelectionOrTheSearchFilter) {
  const foundation::CPeriod year = Year2024();
  // Profit and loss account line: the search filter.
  EXPECT_EQ(FillBookingsOfReportLine(3, kOffice * 2, year), ui::kCmdSearchResultsPage);
  EXPECT_EQ(data::GetBookingSearchFilter().m_account, kOffice);
  EXPECT_EQ(data::GetBookingSearchFilter().m_accountOn, 1);
  EXPECT_EQ(data::GetBookingSearchFilter().m_periodOn, 1);
  // Group line: every account of the group and kind.
  EXPECT_EQ(FillBookingsOfReportLine(3, kSales * 2 + 1, year), ui::kCmdJournalSelection);
  // A reference to the one shared selection, not a copy: after each further call it shows what
  // that call filled in.
  const data::CBookingSelection& selection = data::GetBookingSelection();
  EXPECT_EQ(selection.m_includedAccounts.GetSize(), 2);
  EXPECT_NE(selection.m_title.find("'Erlöse'  2024"), std::string::npos) << selection.m_title;
  // A group line of an account without group opens nothing.
  EXPECT_EQ(FillBookingsOfReportLine(3, kOffice * 2 + 1, year), 0u);
  // VAT category 3, income at 19 %: outside the EU accounts and without EU country.
  EXPECT_EQ(FillBookingsOfReportLine(4, 1900u * 65536 + 3 * 256 + 1, year),
            ui::kCmdJournalSelection);
  EXPECT_EQ(selection.m_title, "Einnahmen " + foundation::FormatAmountCompact(1900, "%"));
  // -1 stands for bookings without an EU country, while the total line below uses -2 for all of
  // them. The link adds 2 to the country, which keeps these special values from turning negative.
  EXPECT_EQ(selection.m_euCountry, -1);
  EXPECT_EQ(selection.m_vatRate, 1900);
  EXPECT_EQ(selection.m_excludedAccounts.GetSize(), 3);
  EXPECT_EQ(selection.m_kind, 1);
  // The EU total line: every account with another country's VAT, all rates.
  EXPECT_EQ(FillBookingsOfReportLine(5, 11111, year), ui::kCmdJournalSelection);
  EXPECT_EQ(selection.m_title, "Alle EU-Länder");
  EXPECT_EQ(selection.m_euCountry, -2);
  // A rate of -1 means that the rate does not matter.
  EXPECT_EQ(selection.m_vatRate, -1);
  EXPECT_EQ(selection.m_includedAccounts.GetSize(), 1);
  // One country and rate: the country's name and the rate.
  EXPECT_EQ(FillBookingsOfReportLine(5, (kAustria + 2) * 16384 + 2000, year),
            ui::kCmdJournalSelection);
  EXPECT_EQ(selection.m_euCountry, kAustria);
  EXPECT_EQ(selection.m_vatRate, 2000);
  // No link, or a booking report: nothing.
  EXPECT_EQ(FillBookingsOfReportLine(3, 0, year), 0u);
  // A booking report opens nothing even with a link that is not 0.
  EXPECT_EQ(FillBookingsOfReportLine(0, 42, year), 0u);
}

// The second argument is the kind and the third the month, with 0 for the whole year. The title
// gets the year in either case; the month shows up in the period alone.
TEST_F(ReportLinksTest, MonthsRowsOpenTheMonthOrTheYear) {
  EXPECT_EQ(FillBookingsOfMonthsRow(kOffice, 2, 2, 2024, "4900 Bürobedarf"),
            ui::kCmdJournalSelection);
  const data::CBookingSelection& selection = data::GetBookingSelection();
  EXPECT_EQ(selection.m_title, "4900 Bürobedarf 2024");
  EXPECT_EQ(selection.m_period.Format(), "Februar 2024");
  EXPECT_EQ(selection.m_kind, 2);
  FillBookingsOfMonthsRow(kOffice, 2, 0, 2024, "x");
  EXPECT_EQ(selection.m_period.Format(), "2024");
}

TEST_F(ReportsPageTest, MossCsvIsSavedWhereTheUserChooses) {
  GetReportsPageState().type = kReportEuCountries;
  CReportDlg page;
  ASSERT_TRUE(page.Create());
  const std::string target = std::string(std::getenv("TALDOR_HOME")) + "/moss.csv";
  {
    // The real Qt interface is installed so that the command opens an actual file dialog, which
    // the scripted answer then fills in.
    ui::QtUserInterface qtUi;
    foundation::SetUserInterface(&qtUi);
    ui::ScriptedAnswers answers;
    answers.ChooseFile(target);
    ASSERT_FALSE(page.MossCsvLines().empty());
    page.OnCommand(kCmdSaveMossCsv);
    for (const std::string& problem : answers.Problems()) ADD_FAILURE() << problem;
    // The shared pointer has to be cleared inside this block, because qtUi is destroyed at its end
    // and the pointer would dangle.
    foundation::SetUserInterface(nullptr);
  }
  std::ifstream file(target, std::ios::binary);
  std::stringstream content;
  content << file.rdbuf();
  // rfind with start 0 can only match at the beginning, so this asks whether the file starts with
  // the version line. Reading in binary mode keeps the \r\n visible.
  EXPECT_EQ(content.str().rfind("#v1.0\r\n", 0), 0u) << content.str();
  EXPECT_NE(content.str().find("AT"), std::string::npos);
}

// A MOSS file that could not be written was not reported; now the failure
// is told once with the file's name, and the old file stays whole.
TEST_F(ReportsPageTest, AMossCsvThatCannotBeWrittenIsToldOnce) {
  GetReportsPageState().type = kReportEuCountries;
  CReportDlg page;
  ASSERT_TRUE(page.Create());
  const std::string target = std::string(std::getenv("TALDOR_HOME")) + "/moss.csv";
  // The unnamed stream is destroyed at the end of the statement, which writes and closes the file
  // before the page touches it.
  std::ofstream(target, std::ios::binary) << "vorher";
  taldor::test::FakeUserInterface fake;
  fake.fileDialogAnswer = target;
  {
    // Files may not grow beyond 16 bytes within this block: enough for the 6 bytes of "vorher",
    // too few for the CSV, so saving fails part of the way. The limit ends with the block, before
    // the results are looked at.
    taldor::test::ScopedFileSizeLimit full(16);
    page.OnCommand(kCmdSaveMossCsv);
  }
  ASSERT_EQ(fake.fileErrors.size(), 1u);
  EXPECT_EQ(fake.fileErrors[0].first, target);
  EXPECT_TRUE(fake.messages.empty());
  std::ifstream file(target, std::ios::binary);
  std::stringstream content;
  content << file.rdbuf();
  // The old content can only survive if the new text is not written straight over it.
  EXPECT_EQ(content.str(), "vorher");
}

TEST_F(ReportsPageTest, ASelectedLineOpensItsBookings) {
  data::GetAccountCache().Load();
  GetReportsPageState().type = kReportEuCountries;
  CReportDlg page;
  ASSERT_TRUE(page.Create());
  CReportCtrl* report = page.Report();
  // The links run parallel to the lines, so the index of the link 11111 is also the index of the
  // total line to select.
  int total = -1;
  for (int i = 0; i < report->LineCount(); ++i)
    if (report->m_aLinks[i] == 11111) total = i;
  ASSERT_GE(total, 0);
  page.OnCommand(ui::kCmdShowBookings);
  EXPECT_EQ(page.LastPostedCommand(), 0u) << "no selection, nothing";
  // Set directly rather than by a click, so the line does not have to be in view.
  report->m_nSelected = total;
  page.OnCommand(ui::kCmdShowBookings);
  EXPECT_EQ(page.LastPostedCommand(), ui::kCmdJournalSelection);
  EXPECT_EQ(data::GetBookingSelection().m_title, "Alle EU-Länder");
}

}  // namespace
}  // namespace evaluations::test

namespace evaluations::test {
namespace {

TEST_F(ReportsPageTest, ExcludedAccountsOfABookingReportAreLeftOutAndKept) {
  data::GetAccountCache().Load();
  // The option lists the accounts left out of the report, not those shown: with kSales in it the
  // sale is missing and the other bookings stay.
  ASSERT_TRUE(data::GetOptionCache().SetIntList(data::kOptReportAccounts0, {kSales}));
  GetReportsPageState().type = kReportIncome;
  CReportDlg page;
  ASSERT_TRUE(page.Create());
  EXPECT_EQ(Lines(page).find("Verkauf Januar"), std::string::npos);
  EXPECT_NE(Lines(page).find("Bücher"), std::string::npos);
  {
    ui::ScriptedAnswers answers;
    // The dialog opens inside the command and would wait for the user, so its answer is registered
    // beforehand. Confirming it unchanged has to store the same list again, which shows that the
    // dialog was filled with the accounts already left out.
    answers.AnswerDialog(157, [](ui::CNewDialog&) { return ui::kIdOk; });
    page.OnCommand(ui::kCmdChooseAccounts);
    for (const std::string& problem : answers.Problems()) ADD_FAILURE() << problem;
  }
  EXPECT_EQ(data::GetOptionCache().GetIntList(data::kOptReportAccounts0),
            std::vector<int32_t>{kSales});
  EXPECT_EQ(Lines(page).find("Verkauf Januar"), std::string::npos);
}

TEST_F(ReportsPageTest, ProfitLossOptionsComeFromTheInstalledEditor) {
  GetReportsPageState().type = kReportProfitLoss;
  CReportDlg page;
  ASSERT_TRUE(page.Create());
  ASSERT_NE(Lines(page).find("4900 Bürobedarf"), std::string::npos);
  // The editor is a function installed for the whole program. This one shows no dialog: it stores
  // kOffice in the option and returns the result of storing it. The page must then rebuild the
  // report without that account.
  SetProfitLossOptionsEditor(
      [](QWidget*) { return data::GetOptionCache().SetIntList(data::kOptPnlAccounts, {kOffice}); });
  page.OnCommand(ui::kCmdChooseAccounts);
  // An empty function takes the editor out again, so that later tests do not run this one.
  SetProfitLossOptionsEditor({});
  EXPECT_EQ(Lines(page).find("4900 Bürobedarf"), std::string::npos) << Lines(page);
}

}  // namespace
}  // namespace evaluations::test

namespace evaluations::test {
namespace {

TEST_F(ReportsPageTest, TheMonthMenuOpensTheChosenMonthOfTheSelectedRow) {
  GetReportsPageState().type = kReportMonths;
  GetReportsPageState().monthsYear = 2024;
  CReportDlg page;
  ASSERT_TRUE(page.Create());
  ui::CNewListCtrl6* list = page.MonthsTable();
  int office = -1;
  for (int row = 0; row < list->GetItemCount(); ++row)
    if (list->GetItemData(row) == static_cast<uint32_t>(kOffice)) office = row;
  ASSERT_GE(office, 0);
  // The menu acts on the selected row, so the row has to be chosen before the menu is shown.
  list->SetRowSelected(office, true);
  {
    ui::ScriptedAnswers answers;
    answers.ChooseMenuEntry("Februar");
    page.ShowMonthMenu(0, 0);
    // The menu choice arrives as a posted command, so it takes effect only once the waiting
    // commands are run. The script's problems are read after that.
    ui::ScriptedAnswers::RunPostedCommands();
    for (const std::string& problem : answers.Problems()) ADD_FAILURE() << problem;
  }
  // "Februar" is month 2. The chosen month is kept in the page, and the selection's period is then
  // made from it and the table's year.
  EXPECT_EQ(page.m_nChosenMonth, 2);
  EXPECT_EQ(page.LastPostedCommand(), ui::kCmdJournalSelection);
  const data::CBookingSelection& selection = data::GetBookingSelection();
  EXPECT_EQ(selection.m_period.Format(), "Februar 2024");
  EXPECT_EQ(selection.m_kind, 2);
  EXPECT_NE(selection.m_title.find(" 2024"), std::string::npos) << selection.m_title;
}

}  // namespace
}  // namespace evaluations::test

namespace evaluations::test {
namespace {

TEST_F(ReportsPageTest, TheHeaderOfTheMonthsTableOffersTheLastElevenYears) {
  GetReportsPageState().type = kReportMonths;
  GetReportsPageState().monthsYear = 2024;
  CReportDlg page;
  ASSERT_TRUE(page.Create());
  ui::ScriptedAnswers answers;
  // With 2024 as the newest of eleven years the oldest is 2024 - 10 = 2014, so this entry is the
  // far end of the menu.
  answers.ChooseMenuEntry("2014");
  page.OnCommand(kIdReportHeader);
  for (const std::string& problem : answers.Problems()) ADD_FAILURE() << problem;
  EXPECT_EQ(GetReportsPageState().monthsYear, 2014);
  EXPECT_NE(ui::GetWindowCaption(page.GetDlgItem(kIdReportHeader)).find("<link>2014</link>"),
            std::string::npos);
}

}  // namespace
}  // namespace evaluations::test

namespace evaluations::test {
namespace {

TEST_F(ReportsPageTest, TheContextMenuOfALineReachesThePage) {
  GetReportsPageState().type = kReportVat;
  CReportDlg page;
  ASSERT_TRUE(page.Create());
  // The print document is shared and may still hold what an earlier test printed; cleared here,
  // any item in it at the end comes from this menu choice.
  printing::GetPortraitPrintDocument().Clear();
  CReportCtrl* report = page.Report();
  // The size is set before the line rectangles are asked for, so that the click point below
  // belongs to the layout in use.
  report->resize(800, 600);
  int linked = -1;
  // The search stops at the first line with a link, because the right click must select the line
  // it hits and lines without a link cannot be selected.
  for (int i = 0; i < report->LineCount() && linked < 0; ++i)
    if (report->m_aLinks[i] != 0) linked = i;
  ASSERT_GE(linked, 0);
  ui::ScriptedAnswers answers;
  answers.ChooseMenuEntry("Drucken");
  const QPoint point = report->LineRect(linked).center();
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(point), report->mapToGlobal(QPointF(point)),
                    Qt::RightButton, Qt::RightButton, Qt::NoModifier);
  QApplication::sendEvent(report, &press);
  // The menu entry only posts its command to the page; the print documents are filled when it runs
  // here.
  ui::ScriptedAnswers::RunPostedCommands();
  for (const std::string& problem : answers.Problems()) ADD_FAILURE() << problem;
  EXPECT_EQ(report->GetSelection(), linked);
  EXPECT_FALSE(printing::GetPortraitPrintDocument().Items().empty());
}

}  // namespace
}  // namespace evaluations::test
