// The statistics figures over the test book: monthly balances and bars, the
// years chart and the distribution over accounts and groups.
#include "evaluations/core/statistics.h"

#include <gtest/gtest.h>

#include "tests/evaluations/report_test_support.h"

namespace evaluations::test {
namespace {

class StatisticsTest : public ReportBookTest {};

// The statistics count gross amounts, unlike the account lines of the profit and loss report.
TEST_F(StatisticsTest, MonthlyBalancesOfAllAccounts) {
  BookTheYear();
  const MonthlyFigures figures =
      ComputeMonthlyFigures({}, 2024, foundation::CDate(15, 3, 2030)).value();
  // The balance brought forward from 2023: 5950 - 1070.
  EXPECT_EQ(figures.carried, 4880);
  EXPECT_EQ(figures.months, 12);
  // June adds its five sales, 36076 in all. July adds 10000 + 30000 - 20000 - 5000 = 15000. Months
  // without bookings repeat the balance before them.
  const int64_t balances[12] = {16780, 14400, 19750, 19750, 19750, 55826,
                                70826, 70826, 70826, 70826, 70826, 69636};
  for (int m = 0; m < 12; ++m) EXPECT_EQ(figures.balances[m], balances[m]) << "month " << m + 1;
  EXPECT_EQ(figures.expenses[6], 25000) << "transfer left out for all accounts";
  EXPECT_EQ(figures.previousIncome[11], 5950);

  const std::vector<CStatSeries> assets = MonthlySeries(kStatAssets, figures, 2024, "EUR");
  ASSERT_EQ(assets.size(), 1u);
  EXPECT_EQ(assets[0].m_nStyle, kChartModeLines);
  // The chart showed 167,80 as 167 (cents dropped); whole units are rounded.
  EXPECT_EQ(assets[0].m_values[0], 168) << "rounded half away from zero";
  EXPECT_EQ(assets[0].m_values[11], 696);
  EXPECT_EQ(assets[0].m_color, 0xC86414u);
}

TEST_F(StatisticsTest, CurrentYearStopsAtTheCurrentMonth) {
  BookTheYear();
  const MonthlyFigures figures =
      ComputeMonthlyFigures({}, 2024, foundation::CDate(15, 3, 2024)).value();
  // The date passed in stands for today: within the evaluated year it limits the months, while a
  // date in a later year gives all twelve.
  EXPECT_EQ(figures.months, 3);
  const std::vector<CStatSeries> sales = MonthlySeries(kStatSales, figures, 2024, "note");
  ASSERT_EQ(sales.size(), 2u);
  EXPECT_EQ(sales[0].m_nCount, 3);
  EXPECT_EQ(sales[0].m_values[0], 119);
  // 23,80 rounds to 24.
  EXPECT_EQ(sales[1].m_values[1], 24);
  EXPECT_EQ(sales[0].m_nStyle, kChartModeBars);
  EXPECT_EQ(sales[1].m_name, "Ausgaben     note");
}

TEST_F(StatisticsTest, EvaluatedAccountCountsItsTransfer) {
  BookTheYear();
  const MonthlyFigures figures =
      ComputeMonthlyFigures({kCash, false}, 2024, foundation::CDate(1, 1, 2030)).value();
  // Seen from the cash account alone, the 10000 moved to the bank are spent, on top of the 5000
  // withdrawn. The bank's own 20000 for the acquisition do not count.
  EXPECT_EQ(figures.expenses[6], 15000) << "private withdrawal and the transfer";
}

TEST_F(StatisticsTest, ResultBarsCompareWithThePreviousYear) {
  BookTheYear();
  const MonthlyFigures figures =
      ComputeMonthlyFigures({}, 2024, foundation::CDate(1, 1, 2030)).value();
  const std::vector<CStatSeries> result = MonthlySeries(kStatResult, figures, 2024, "n");
  EXPECT_EQ(result[0].m_name, "2024");
  EXPECT_EQ(result[1].m_name, "2023     n");
  // July has 40000 of income and 25000 of expenses, so 150 in whole units.
  EXPECT_EQ(result[0].m_values[6], 150);
  // May 2023 holds only the expense of 10,70, rounded to -11.
  EXPECT_EQ(result[1].m_values[4], -11);
  EXPECT_EQ(result[1].m_values[11], 60);
}

TEST_F(StatisticsTest, YearsFromTheFirstBookedYear) {
  BookTheYear();
  const std::vector<CStatSeries> years =
      YearsSeries({}, foundation::CDate(1, 6, 2025), "n").value();
  ASSERT_EQ(years.size(), 2u);
  ASSERT_EQ(years[0].m_nCount, 3);
  EXPECT_EQ(years[0].GetLabel(0), "2023");
  EXPECT_EQ(years[0].GetLabel(2), "2025");
  EXPECT_EQ(years[0].m_values[0], 60);
  // 2380 + 20000 + 5000 + 1190 = 28570, again without the transfer, which rounds to 286.
  EXPECT_EQ(years[1].m_values[1], 286);
  EXPECT_EQ(years[0].m_values[2], 12);
}

TEST_F(StatisticsTest, DistributionOfExpenses) {
  BookTheYear();
  const Distribution d = ComputeDistribution(kStatExpenseShare, {}, Year2024(), true).value();
  EXPECT_FALSE(d.noData);
  // Largest first, which also fixes the order of the legend rows: acquisition, withdrawal, then
  // office with 2380 + 1190.
  EXPECT_EQ(d.values, (std::vector<double>{20000, 5000, 3570}));
  ASSERT_EQ(d.rows.size(), 5u);
  EXPECT_EQ(d.rows[0].label, "5425 Innergem. Erwerb");
  // The upper bits hold twice the account number, and the low byte holds the row's slice index, 0
  // for this one.
  EXPECT_EQ(d.rows[0].data, 5425u * 2 << 8);
  EXPECT_EQ(LegendRowAccount(d.rows[0].data), kEuAcquisition);
  EXPECT_EQ(d.rows[2].data & 0xFF, 2u);
  EXPECT_EQ(d.rows[3].label, "<line>");
  EXPECT_EQ(d.rows[4].label, "Gesamt:");
  EXPECT_EQ(d.rows[4].amount, "285,70");
  EXPECT_EQ(d.rows[4].data, kLegendNoSwatch);
}

TEST_F(StatisticsTest, DistributionMergesAccountGroups) {
  BookTheYear();
  const Distribution grouped = ComputeDistribution(kStatIncomeShare, {}, Year2024(), true).value();
  ASSERT_GE(grouped.rows.size(), 3u);
  EXPECT_EQ(grouped.rows[2].label, "Erlöse");
  // 11900 + 5350 from the two sales accounts. The merged sum takes third place, behind 36076 and
  // 30000; apart, the two make five values instead of four.
  EXPECT_EQ(grouped.values[2], 17250);
  EXPECT_TRUE(LegendRowIsGroup(grouped.rows[2].data));
  const Distribution single = ComputeDistribution(kStatIncomeShare, {}, Year2024(), false).value();
  EXPECT_EQ(single.values.size(), 5u);
}

TEST_F(StatisticsTest, MoreThanFourteenAccountsGiveOthers) {
  for (int i = 0; i < 16; ++i) {
    AddAccount(6000 + i, data::kKindExpense, "Aufwand");
    Book(kCash, 6000 + i, -(1000 + i * 100), 0, foundation::CDate(1, 2, 2024), "x");
  }
  // The new accounts were stored after SetUp had loaded the book, so the cache has to read them
  // again.
  data::GetAccountCache().Load();
  const Distribution d = ComputeDistribution(kStatExpenseShare, {}, Year2024(), false).value();
  ASSERT_EQ(d.values.size(), 15u);
  // The fourteen largest keep their own slices. The rest, 2100 in all, stays last even though it
  // exceeds several of them.
  EXPECT_EQ(d.values[14], 1000 + 1100) << "the two smallest as others";
  EXPECT_EQ(d.rows[14].label, "Sonstige");
  // Only the slice index is set, as this row stands for no single account.
  EXPECT_EQ(d.rows[14].data, 14u);
}

TEST_F(StatisticsTest, NoBookingsGiveANeutralPie) {
  const Distribution d = ComputeDistribution(kStatIncomeShare, {}, Year2024(), true).value();
  EXPECT_TRUE(d.noData);
  // Three equal placeholder values still give a pie to draw; noData tells them apart from real
  // amounts, and the legend stays empty.
  EXPECT_EQ(d.values, (std::vector<double>{25, 25, 25}));
  EXPECT_TRUE(d.rows.empty());
}

}  // namespace
}  // namespace evaluations::test
