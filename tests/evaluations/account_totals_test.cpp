// The account totals over the test book: the sums per account, balances,
// the previous-year period, the change percentages and the report lines.
#include "evaluations/core/account_totals.h"

#include <gtest/gtest.h>

#include "evaluations/core/account_totals_report.h"
#include "tests/evaluations/report_test_support.h"

namespace evaluations::test {
namespace {

class AccountTotalsTest : public ReportBookTest {};

TEST_F(AccountTotalsTest, AllAccountsOfTheYear) {
  BookTheYear();
  const AccountTotals totals = ComputeAccountTotals(Year2024(), 0, {});
  struct Case {
    const char* what;
    const ReportSums& sums;
    int32_t account;
    int64_t expected;
  };
  const Case cases[] = {
      {"income sales", totals.income, kSales, 11900},
      {"income EU-country sales", totals.income, kEuCountrySales, 36076},
      {"output VAT EU-country sales", totals.outputVat, kEuCountrySales, 5743},
      {"net income EU-country sales", totals.netIncome, kEuCountrySales, 30333},
      {"expenses office", totals.expenses, kOffice, 3570},
      {"input VAT office", totals.inputVat, kOffice, 570},
      {"net expenses office", totals.netExpenses, kOffice, 3000},
      {"tax-free EU acquisition both VAT sides", totals.outputVat, kEuAcquisition, 3800},
      {"tax-free EU acquisition input VAT", totals.inputVat, kEuAcquisition, 3800},
      {"transfer not in income", totals.income, kBank, 0},
      {"transfer not in expenses", totals.expenses, kBank, 0},
      {"previous income sales", totals.previousIncome, kSales, 5950},
      {"previous expenses office", totals.previousExpenses, kOffice, 1070},
      {"inflows bank with transfer", totals.inflows, kBank, 91426},
      {"outflows cash with transfer", totals.outflows, kCash, 18570},
      {"balance cash", totals.balance, kCash, -1790},
      {"balance bank", totals.balance, kBank, 71426},
  };
  for (const Case& c : cases) EXPECT_EQ(c.sums.Lookup(c.account), c.expected) << c.what;
  EXPECT_TRUE(totals.expenses.Contains(kTaxFreeEuSales)) << "tax-free EU income on both tabs";
  EXPECT_EQ(totals.income.Total(), 93326);
}

TEST_F(AccountTotalsTest, EvaluatedAccountCountsItsTransfers) {
  BookTheYear();
  const AccountTotals totals = ComputeAccountTotals(Year2024(), kCash, {});
  EXPECT_EQ(totals.expenses.Lookup(kBank), 10000);
  EXPECT_EQ(totals.income.Lookup(kEuCountrySales), 0) << "bank bookings are not the cash's";
  EXPECT_EQ(totals.income.Lookup(kSales), 11900);
}

TEST_F(AccountTotalsTest, ExcludedAccountsAreLeftOut) {
  BookTheYear();
  const AccountTotals totals = ComputeAccountTotals(Year2024(), 0, {kSales});
  EXPECT_FALSE(totals.income.Contains(kSales));
  EXPECT_EQ(totals.inflows.Lookup(kCash), 11900) << "money still flows";
}

TEST(TotalsPreviousYearPeriodTest, MovesBothDatesAYearBack) {
  const foundation::CPeriod period(29, 2, 2024, 31, 3, 2024);
  const foundation::CPeriod previous = TotalsPreviousYearPeriod(period);
  EXPECT_EQ(previous.m_dateFrom, foundation::CDate(28, 2, 2023));
  EXPECT_EQ(previous.m_dateTo, foundation::CDate(31, 3, 2023));
}

TEST(TotalsChangePercentTest, Table) {
  struct Case {
    int64_t current, previous, expected;
  };
  const Case cases[] = {{15000, 10000, 5000}, {0, 5950, -10000}, {5, 0, 10000},
                        {-5, 0, 10000},       {0, 0, 0},         {-50, -100, 5000},
                        {1, 3, -6667},        {2, 3, -3333}};
  for (const Case& c : cases)
    EXPECT_EQ(TotalsChangePercent(c.current, c.previous), c.expected)
        << c.current << " from " << c.previous;
}

TEST(TotalsColumnKindsTest, Table) {
  struct Case {
    int tab;
    bool vat, comparison;
    std::vector<int> kinds;
  };
  const Case cases[] = {
      {0, true, true, {0, 1, 3, 10, 5, 7, 8}}, {0, false, false, {0, 1, 10}},
      {1, true, true, {0, 2, 4, 10, 6, 7, 8}}, {2, true, true, {0, 1, 2, 10, 3, 4, 10}},
      {2, false, true, {0, 1, 2, 10}},         {3, true, true, {0, 1, 2, 10, 9, 10}}};
  for (const Case& c : cases)
    EXPECT_EQ(TotalsColumnKinds(c.tab, c.vat, c.comparison), c.kinds) << "tab " << c.tab;
}

TEST_F(AccountTotalsTest, IncomeReportLinesAndCsv) {
  BookTheYear();
  const AccountTotals totals = ComputeAccountTotals(Year2024(), 0, {});
  TotalsReportOptions options;
  options.tab = kTotalsTabIncome;
  options.period = Year2024();
  options.separator = ";";
  const TotalsReport report = BuildTotalsReport(totals, options);
  const std::string dump = report.model.Dump();
  EXPECT_NE(dump.find("4400 Erlöse 19 %|119,00|19,00||59,50|<green>+59,50|<gray>+100,00 %  #4400"),
            std::string::npos)
      << dump;
  EXPECT_NE(
      dump.find("4125 Steuerfreie EU-Lieferungen|100,00||||<green>+100,00|<gray>+100,00 %  #4125"),
      std::string::npos)
      << dump;
  ASSERT_GE(report.csvLines.size(), 2u);
  EXPECT_EQ(report.csvLines[0], "Konto;Bezeichnung;Einnahmen;USt.; ;Vorjahr;Änderung;%");
  EXPECT_NE(std::find(report.csvLines.begin(), report.csvLines.end(),
                      "4400;Erlöse 19 %;119,00;19,00;;59,50;59,50;100,00 %"),
            report.csvLines.end());
}

TEST_F(AccountTotalsTest, EmptyPeriodShowsNoBookingsAndAZeroChange) {
  BookTheYear();
  const foundation::CPeriod period(1, 1, 2030, 31, 12, 2030);
  const AccountTotals totals = ComputeAccountTotals(period, 0, {});
  TotalsReportOptions options;
  options.period = period;
  const TotalsReport report = BuildTotalsReport(totals, options);
  const std::string dump = report.model.Dump();
  EXPECT_NE(dump.find("Keine Buchungen vorhanden"), std::string::npos) << dump;
  EXPECT_NE(dump.find("<b>Summe:|<b>|<b>|<b>|<b>|<b>0,00|<b>"), std::string::npos) << dump;
}

TEST_F(AccountTotalsTest, BalanceTabListsEveryFinanceAccount) {
  const AccountTotals totals = ComputeAccountTotals(Year2024(), 0, {});
  TotalsReportOptions options;
  options.tab = kTotalsTabBalances;
  options.period = Year2024();
  const TotalsReport report = BuildTotalsReport(totals, options);
  const std::string dump = report.model.Dump();
  EXPECT_NE(dump.find("1000 Kasse||||0,00|  #1000"), std::string::npos) << dump;
  EXPECT_NE(dump.find("1200 Bank||||0,00|  #1200"), std::string::npos) << dump;
}

}  // namespace
}  // namespace evaluations::test
