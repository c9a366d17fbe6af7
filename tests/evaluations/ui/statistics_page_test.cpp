// The statistics page over the test book: charts per tab, the year steps,
// the distribution with its legend and the bookings behind a legend row.
#include "evaluations/statistics_page.h"

#include <gtest/gtest.h>

#include "data/booking_filter.h"
#include "data/booking_selection.h"
#include "data/record_store.h"
#include "evaluations/line_chart.h"
#include "evaluations/pie_chart.h"
#include "foundation/clock.h"
#include "foundation/period.h"
#include "tests/evaluations/report_test_support.h"
#include "tests/evaluations/ui/page_output.h"
#include "tests/support/fake_user_interface.h"
#include "tests/support/foreign_lock.h"
#include "ui/framework/cmd_ui.h"
#include "ui/framework/main_child_dlg.h"
#include "ui/framework/template_controls.h"

namespace evaluations::test {
namespace {

// Runs the statistics page against a book with one year of bookings and checks what each tab, year
// step and legend row leads to. SetUp fills the book and resets the shared period, the page state
// and the selected year, three globals that outlive a single test. Each test then creates its own
// page and drives it through calls such as SelectTab, OnPeriodSpin or OnShowBookings. Results are
// read back from the controls, the chart data and the global filter and selection objects.
class StatisticsPageTest : public ReportBookTest {
 protected:
  void SetUp() override {
    ReportBookTest::SetUp();
    BookTheYear();
    foundation::GetSharedPeriod() = Year2024();
    GetStatisticsPageState() = StatisticsPageState();
    ui::GetSelectedStatisticsYear() = 2024;
  }
  // Asks isHidden and not isVisible, because Qt reports a child as not visible while its parent
  // window is not shown. An id without a control counts as not visible too.
  static bool Visible(CStatistikDlg& page, int id) {
    QWidget* control = page.GetDlgItem(id);
    return control && !control->isHidden();
  }
  static std::string Caption(CStatistikDlg& page, int id) {
    return ui::GetWindowCaption(page.GetDlgItem(id));
  }
  // The fixed day, 15 March 2025, makes 2025 the current year, and the upper limit in
  // YearStepsStopAtTheirLimits depends on it. As a member it is in force before SetUp books
  // anything.
  foundation::ScopedFixedClock clock_{15, 3, 2025};
};

TEST_F(StatisticsPageTest, AssetsLineOfTheYear) {
  CStatistikDlg page;
  ASSERT_TRUE(page.Create());
  EXPECT_EQ(Caption(page, kIdStatCaption), "<h1>Alle Konten   <link>2024</link>");
  ASSERT_EQ(page.LineChart()->SeriesCount(), 1);
  const CStatSeries& series = page.LineChart()->Series()[0];
  EXPECT_EQ(series.m_nStyle, kChartModeLines);
  EXPECT_EQ(series.m_nCount, 12);
  // Index 11 is the last of the twelve monthly points, December.
  EXPECT_EQ(series.m_values[11], 696);
  EXPECT_TRUE(Visible(page, kIdStatLineChart));
  EXPECT_FALSE(Visible(page, kIdStatPie));
  EXPECT_EQ(page.PrintTitle(), "Alle Konten 2024  (Testbuch)");
}

TEST_F(StatisticsPageTest, TabsChooseChartAndPie) {
  CStatistikDlg page;
  ASSERT_TRUE(page.Create());
  struct Case {
    int tab;
    bool pie;
    int series;
  } cases[] = {{kStatSales, false, 2},
               {kStatIncomeShare, true, 0},
               {kStatExpenseShare, true, 0},
               {kStatResult, false, 2},
               {kStatYears, false, 2}};
  // The order of the cases switches from line chart to pie and back again, so each control must be
  // hidden as well as shown. The series count of 0 in the pie cases is a filler that is not
  // compared.
  for (const Case& c : cases) {
    page.SelectTab(c.tab);
    EXPECT_EQ(Visible(page, kIdStatPie), c.pie) << c.tab;
    EXPECT_EQ(Visible(page, kIdStatLegend), c.pie) << c.tab;
    EXPECT_EQ(Visible(page, kIdStatLineChart), !c.pie) << c.tab;
    if (!c.pie) EXPECT_EQ(page.LineChart()->SeriesCount(), c.series) << c.tab;
  }
  page.SelectTab(kStatExpenseShare);
  EXPECT_EQ(page.Pie()->Values(), (std::vector<double>{20000, 5000, 3570}));
  // The legend has more rows than the pie has values, here five against three, so a row index is
  // not a slice index.
  EXPECT_EQ(page.Legend()->RowCount(), 5);
  page.SelectTab(kStatYears);
  EXPECT_EQ(Caption(page, kIdStatCaption), "<h1>Jahresumsätze");
}

// Neither the Brutto/Netto strip nor the years tab (the tabs without a
// colour of their own) showed as chosen, so a net chart read like the
// till's gross figures. The chosen tab of each strip is filled, the others
// are not.
TEST_F(StatisticsPageTest, TheStripsShowTheChosenTabs) {
  ExpectTheGrossNetStripToShowTheChoice<CStatistikDlg>(kIdStatGrossNet);
  CStatistikDlg page;
  ASSERT_TRUE(page.Create());
  page.SelectTab(kStatYears);
  auto* tabs = dynamic_cast<ui::CMyTabCtrl*>(page.GetDlgItem(kIdStatTabs));
  ASSERT_NE(tabs, nullptr);
  EXPECT_EQ(TabFill(*tabs, kStatYears), ChosenTabFill());
  EXPECT_NE(TabFill(*tabs, kStatAssets), ChosenTabFill());
}

TEST_F(StatisticsPageTest, YearStepsStopAtTheirLimits) {
  CStatistikDlg page;
  ASSERT_TRUE(page.Create());
  ui::GetSelectedStatisticsYear() = 2026;
  // Direction 1 steps forward and 0 steps back. With the clock in 2025 the last year allowed is
  // 2026, so this step leaves the year as it is.
  page.m_nStepDirection = 1;
  page.OnPeriodSpin();
  EXPECT_EQ(ui::GetSelectedStatisticsYear(), 2026) << "not beyond the current year + 1";
  ui::GetSelectedStatisticsYear() = 1990;
  page.m_nStepDirection = 0;
  page.OnPeriodSpin();
  EXPECT_EQ(ui::GetSelectedStatisticsYear(), 1990) << "not below 1990";
  ui::GetSelectedStatisticsYear() = 2025;
  // The direction is still 0 from the step before, so 2025 becomes 2024.
  page.OnPeriodSpin();
  EXPECT_EQ(ui::GetSelectedStatisticsYear(), 2024);
  EXPECT_EQ(page.LineChart()->Series()[0].m_nCount, 12);
}

TEST_F(StatisticsPageTest, NoBookingsShowTheNote) {
  foundation::GetSharedPeriod() = foundation::CPeriod(1, 1, 2030, 31, 12, 2030);
  CStatistikDlg page;
  ASSERT_TRUE(page.Create());
  page.SelectTab(kStatIncomeShare);
  EXPECT_TRUE(page.NoData());
  EXPECT_TRUE(Visible(page, kIdStatNoData));
  EXPECT_FALSE(Visible(page, kIdStatLegend));
  // Without bookings the pie holds three equal placeholder slices, so its values alone don't tell
  // an empty period from a real one; NoData does.
  EXPECT_EQ(page.Pie()->Values(), (std::vector<double>{25, 25, 25}));
}

// A chart the book could not give said nothing on the page: an empty line
// chart, or the pie's "no data" as for a month without bookings.
TEST_F(StatisticsPageTest, AChartThatCouldNotReadTheBookSaysSo) {
  taldor::test::FakeUserInterface told;
  CStatistikDlg page;
  {
    taldor::test::ForeignLock lock(path_, 256);
    ASSERT_TRUE(lock.Locked());
    // Create succeeds even though the book is locked; the failure shows only in the note and the
    // empty chart.
    ASSERT_TRUE(page.Create());
    EXPECT_EQ(Caption(page, kIdStatNote), "Buch nicht gelesen");
    EXPECT_EQ(page.LineChart()->SeriesCount(), 0);
    page.SelectTab(kStatIncomeShare);
    EXPECT_TRUE(Visible(page, kIdStatNoData));
    EXPECT_EQ(Caption(page, kIdStatNoData), "Buch nicht gelesen");
  }
  // Two reads failed under the lock, one in Create and one in SelectTab, yet they give a single
  // message.
  EXPECT_EQ(told.MessageTexts().size(), 1u) << "told once";
  data::EndUserAction();
  page.SelectTab(kStatExpenseShare);
  EXPECT_FALSE(Visible(page, kIdStatNoData));
  EXPECT_EQ(page.Legend()->RowCount(), 5);
  page.SelectTab(kStatSales);
  EXPECT_EQ(page.LineChart()->SeriesCount(), 2);
  EXPECT_NE(Caption(page, kIdStatNote), "Buch nicht gelesen");
}

TEST_F(StatisticsPageTest, LegendRowsOpenBookingsOrGroups) {
  CStatistikDlg page;
  ASSERT_TRUE(page.Create());
  page.SelectTab(kStatIncomeShare);
  // Starting at -1 lets the assertions below stop the test before a label that was not found is
  // used as a row index.
  int groupRow = -1;
  int accountRow = -1;
  for (int i = 0; i < page.Legend()->RowCount(); ++i) {
    if (page.Legend()->Row(i).label == "Erlöse") groupRow = i;
    if (page.Legend()->Row(i).label == "4320 Erlöse EU-Land") accountRow = i;
  }
  ASSERT_GE(groupRow, 0);
  ASSERT_GE(accountRow, 0);
  page.Legend()->SelectRow(accountRow);
  page.OnShowBookings();
  EXPECT_EQ(data::GetBookingSearchFilter().m_account, kEuCountrySales);
  EXPECT_EQ(data::GetBookingSearchFilter().m_accountOn, 1);
  page.Legend()->SelectRow(groupRow);
  page.OnShowBookings();
  // A group row covers several accounts, so it fills the booking selection with both of them,
  // while the account row above set the search filter to its one account.
  const data::CBookingSelection& selection = data::GetBookingSelection();
  EXPECT_EQ(selection.m_includedAccounts.GetSize(), 2);
  EXPECT_EQ(selection.m_title, "<h1>Kontengruppe 'Erlöse'  2024");
}

}  // namespace
}  // namespace evaluations::test
