// The account totals over the test book: the sums per account, balances,
// the previous-year period, the change percentages and the report lines.
#include "evaluations/core/account_totals.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

#include "evaluations/core/account_totals_report.h"
#include "evaluations/core/booking_reports_months.h"
#include "evaluations/core/profit_loss.h"
#include "evaluations/core/statistics.h"
#include "evaluations/core/vat_report.h"
#include "tests/evaluations/report_test_support.h"

namespace evaluations::test {
namespace {

class AccountTotalsTest : public ReportBookTest {};

TEST_F(AccountTotalsTest, AllAccountsOfTheYear) {
  BookTheYear();
  const AccountTotals totals = ComputeAccountTotals(Year2024(), 0, {}).value();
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

// A withdrawal for private use with VAT owes that VAT as output VAT, and its
// reversal takes it back; neither is input VAT. A deposit with VAT is no
// supply and owes none (it was counted as output VAT), nor does its
// reversal (a negative amount on the deposit account). The totals give the
// VAT report's figures for every period, and the withdrawal account shows
// its VAT on the income tab. Net, a booking owing VAT counts without it and
// a deposit with VAT whole (its 7,00 were in no net sum), on the totals
// page and in the statistics alike.
TEST_F(AccountTotalsTest, APrivateWithdrawalWithVatAndItsReversalAreOutputVat) {
  using foundation::CDate;
  using foundation::CPeriod;
  Book(kCash, kPrivateExpense, -11900, 1900, CDate(10, 1, 2024), "Ware privat");
  Book(kCash, kOffice, -2380, 1900, CDate(11, 1, 2024), "Papier");
  Book(kCash, kPrivateExpense, 5950, 1900, CDate(10, 2, 2024), "Storno Ware privat");
  Book(kCash, kPrivateIncome, -1070, 700, CDate(10, 3, 2024), "Rückgabe privat");
  Book(kBank, kPrivateIncome, 10700, 700, CDate(10, 4, 2024), "Einlage Ware");
  struct Case {
    const char* what;
    CPeriod period;
    int64_t withdrawalVat, privateIncomeVat;
    int64_t withdrawalNet, privateIncomeNet;
  };
  const Case cases[] = {
      {"withdrawal", CPeriod(1, 1, 2024, 31, 1, 2024), 1900, 0, 10000, 0},
      {"reversal", CPeriod(1, 2, 2024, 29, 2, 2024), -950, 0, -5000, 0},
      {"reversal of a deposit", CPeriod(1, 3, 2024, 31, 3, 2024), 0, 0, 0, -1070},
      {"deposit", CPeriod(1, 4, 2024, 30, 4, 2024), 0, 0, 0, 10700},
      {"year", Year2024(), 950, 0, 5000, 9630},
  };
  // The net sum of `account` in the statistics' distribution (tab 2 or 3).
  const auto distributed = [](int tab, const CPeriod& period, int32_t account) {
    const Distribution d = ComputeDistribution(tab, {0, true}, period, false).value();
    for (size_t i = 0; i < d.rows.size() && i < d.values.size(); ++i)
      if (LegendRowAccount(d.rows[i].data) == account) return static_cast<int64_t>(d.values[i]);
    return int64_t{0};
  };
  for (const Case& c : cases) {
    const AccountTotals totals = ComputeAccountTotals(c.period, 0, {}).value();
    EXPECT_EQ(totals.outputVat.Lookup(kPrivateExpense), c.withdrawalVat) << c.what;
    EXPECT_EQ(totals.outputVat.Lookup(kPrivateIncome), c.privateIncomeVat) << c.what;
    EXPECT_FALSE(totals.inputVat.Contains(kPrivateExpense)) << c.what;
    EXPECT_FALSE(totals.inputVat.Contains(kPrivateIncome)) << c.what;
    const VatReport report = BuildVatReport(c.period).value();
    EXPECT_EQ(totals.outputVat.Total(), report.totals.outputVat) << c.what;
    EXPECT_EQ(totals.inputVat.Total(), report.totals.inputVat) << c.what;

    EXPECT_EQ(totals.netExpenses.Lookup(kPrivateExpense), c.withdrawalNet) << c.what;
    EXPECT_EQ(totals.netIncome.Lookup(kPrivateIncome), c.privateIncomeNet) << c.what;
    EXPECT_EQ(distributed(kStatExpenseShare, c.period, kPrivateExpense), c.withdrawalNet) << c.what;
    EXPECT_EQ(distributed(kStatIncomeShare, c.period, kPrivateIncome), c.privateIncomeNet)
        << c.what;
  }

  const AccountTotals january =
      ComputeAccountTotals(CPeriod(1, 1, 2024, 31, 1, 2024), 0, {}).value();
  EXPECT_EQ(january.expenses.Lookup(kPrivateExpense), 11900) << "still a withdrawal";
  TotalsReportOptions options;
  options.tab = kTotalsTabIncome;
  options.period = CPeriod(1, 1, 2024, 31, 1, 2024);
  const std::string dump = BuildTotalsReport(january, options).model.Dump();
  EXPECT_NE(dump.find("1800 Privatentnahmen||19,00|"), std::string::npos) << dump;
  EXPECT_NE(dump.find("<b>Summe:|<b>|<b>19,00|"), std::string::npos) << dump;
}

// A private booking with VAT and its reversal (a negative deposit books as
// a reversal of income, a positive withdrawal as one of an expense) cancel
// on every page, gross and net, and in the VAT report: a deposit's
// reversal owes no VAT as the deposit owes none, a withdrawal's reversal
// takes back the VAT the withdrawal owes.
TEST_F(AccountTotalsTest, APrivateBookingWithVatAndItsReversalCancelEverywhere) {
  using foundation::CDate;
  using foundation::CPeriod;
  struct Case {
    const char* what;
    int32_t account, amount, rate;
  };
  const Case cases[] = {
      {"deposit at 7 %", kPrivateIncome, 10700, 700},
      {"small deposit at 7 %", kPrivateIncome, 1070, 700},
      {"deposit at 19 %", kPrivateIncome, 11900, 1900},
      {"withdrawal at 19 %", kPrivateExpense, -11900, 1900},
      {"withdrawal at 7 %", kPrivateExpense, -1070, 700},
  };
  int month = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ++month;
    Book(kCash, c.account, c.amount, c.rate, CDate(3, month, 2024), c.what);
    Book(kCash, c.account, -c.amount, c.rate, CDate(4, month, 2024), "Storno");
    const CPeriod period(1, month, 2024, 28, month, 2024);

    const VatReport vat = BuildVatReport(period).value();
    EXPECT_EQ(vat.totals.income, 0);
    EXPECT_EQ(vat.totals.outputVat, 0);
    EXPECT_EQ(vat.totals.result, 0);

    const AccountTotals totals = ComputeAccountTotals(period, 0, {}).value();
    for (const ReportSums* sums : {&totals.income, &totals.netIncome, &totals.expenses,
                                   &totals.netExpenses, &totals.outputVat, &totals.inputVat})
      EXPECT_EQ(sums->Lookup(c.account), 0);

    const bool deposit = c.account == kPrivateIncome;
    for (const bool net : {false, true}) {
      const StatisticsScope scope{0, net};
      const Distribution d =
          ComputeDistribution(deposit ? kStatIncomeShare : kStatExpenseShare, scope, period, false)
              .value();
      for (size_t i = 0; i < d.rows.size() && i < d.values.size(); ++i)
        if (LegendRowAccount(d.rows[i].data) == c.account) EXPECT_EQ(d.values[i], 0.0) << net;
      const MonthlyFigures figures = ComputeMonthlyFigures(scope, 2024, CDate(1, 1, 2025)).value();
      EXPECT_EQ(figures.income[month - 1], 0) << net;
      EXPECT_EQ(figures.expenses[month - 1], 0) << net;

      MonthsTableOptions options;
      options.year = 2024;
      options.kind = deposit ? 1 : 2;
      options.net = net;
      const MonthsTable table = BuildMonthsTable(options).value();
      EXPECT_EQ(table.totals[month - 1], 0) << net;
    }

    const ProfitLossReport profit =
        BuildProfitLossReport(ProfitLossOptions::FromBook(period)).value();
    EXPECT_EQ(profit.current.privateIncome, 0);
    EXPECT_EQ(profit.current.privateExpenses, 0);
    EXPECT_EQ(profit.current.overall, 0);
  }
}

TEST_F(AccountTotalsTest, EvaluatedAccountCountsItsTransfers) {
  BookTheYear();
  const AccountTotals totals = ComputeAccountTotals(Year2024(), kCash, {}).value();
  EXPECT_EQ(totals.expenses.Lookup(kBank), 10000);
  EXPECT_EQ(totals.income.Lookup(kEuCountrySales), 0) << "bank bookings are not the cash's";
  EXPECT_EQ(totals.income.Lookup(kSales), 11900);
}

TEST_F(AccountTotalsTest, ExcludedAccountsAreLeftOut) {
  BookTheYear();
  const AccountTotals totals = ComputeAccountTotals(Year2024(), 0, {kSales}).value();
  EXPECT_FALSE(totals.income.Contains(kSales));
  EXPECT_EQ(totals.inflows.Lookup(kCash), 11900) << "money still flows";
}

// A transfer before the period moves money between two finance accounts:
// the account it names as its contra account gains what the other one lost.
TEST_F(AccountTotalsTest, TransferBeforeThePeriodMovesBothBalances) {
  Book(kCash, kBank, -10000, 0, foundation::CDate(5, 7, 2023), "Geldtransit");
  Book(kBank, kCash, -2500, 0, foundation::CDate(6, 7, 2023), "Wechselgeld");
  const AccountTotals totals = ComputeAccountTotals(Year2024(), 0, {}).value();
  EXPECT_EQ(totals.balance.Lookup(kCash), -10000 + 2500);
  EXPECT_EQ(totals.balance.Lookup(kBank), 10000 - 2500);
  EXPECT_EQ(totals.inflows.Lookup(kBank), 0) << "not a flow of the period";
}

// The totals are summed while the book is read, a booking as soon as its
// accounts are known. A book that stores its bookings before their accounts
// makes every booking wait for the end of the walk; both books must give
// the same figures to the cent.
TEST_F(AccountTotalsTest, BookingsBeforeTheirAccountsGiveTheSameTotals) {
  std::mt19937 random(20240229);
  auto pick = [&random](std::initializer_list<int32_t> values) {
    return *(values.begin() + std::uniform_int_distribution<size_t>(0, values.size() - 1)(random));
  };
  struct Stored {
    int32_t finance, contra, amount, rate, euCountry;
    foundation::CDate date;
  };
  std::vector<Stored> bookings;
  for (int i = 0; i < 400; ++i) {
    Stored b{};
    b.finance = pick({kCash, kBank, kSales});
    b.contra = pick({kCash, kBank, kPrivateExpense, kPrivateIncome, kTaxFreeEuSales, kReducedSales,
                     kEuCountrySales, kSales, kEuAcquisition, kOffice, 0, 9999});
    b.amount = std::uniform_int_distribution<int32_t>(-500000, 500000)(random);
    b.rate = pick({0, 700, 1900, 2000});
    b.euCountry = pick({-1, kDenmark, kFrance, kAustria});
    const int day = std::uniform_int_distribution<int>(1, 31)(random);
    const int month = std::uniform_int_distribution<int>(1, 12)(random);
    const int year = pick({2022, 2023, 2024, 2025});
    if (i % 50 != 7) b.date = foundation::CDate(day, month, year);
    bookings.push_back(b);
  }
  auto storeBookings = [&bookings] {
    for (const Stored& b : bookings)
      Book(b.finance, b.contra, b.amount, b.rate, b.date, "Zufall", 0, b.euCountry);
  };

  struct Query {
    foundation::CPeriod period;
    int32_t account;
    std::vector<int32_t> excluded;
  };
  foundation::CPeriod openEnd(1, 3, 2024, 31, 5, 2024);
  openEnd.m_bOpenEnd = 1;
  const std::vector<Query> queries = {{Year2024(), 0, {}},
                                      {Year2024(), kCash, {}},
                                      {Year2024(), kBank, {kSales}},
                                      {openEnd, 0, {kOffice}},
                                      {foundation::CPeriod(), 0, {}}};
  auto figures = [&queries] {
    std::vector<std::vector<int64_t>> all;
    for (const Query& query : queries) {
      const AccountTotals t =
          ComputeAccountTotals(query.period, query.account, query.excluded).value();
      const ReportSums* sums[] = {&t.income,
                                  &t.expenses,
                                  &t.outputVat,
                                  &t.inputVat,
                                  &t.netIncome,
                                  &t.netExpenses,
                                  &t.balance,
                                  &t.previousIncome,
                                  &t.previousExpenses,
                                  &t.previousNetIncome,
                                  &t.previousNetExpenses,
                                  &t.inflows,
                                  &t.outflows};
      for (const ReportSums* s : sums) {
        std::set<int32_t> keys;
        for (int i = 0; i < s->Count(); ++i) keys.insert(s->KeyAt(i));
        std::vector<int64_t> values;
        for (const int32_t key : keys) {
          values.push_back(key);
          values.push_back(s->Lookup(key));
        }
        all.push_back(values);
      }
    }
    return all;
  };

  storeBookings();
  const auto accountsFirst = figures();

  data::GetBookStore().SetFileName(path_ + ".later.tdr");
  ASSERT_TRUE(data::GetBookStore().CreateBook());
  storeBookings();
  AddChart();
  ASSERT_TRUE(data::LoadBook(path_ + ".later.tdr"));
  const auto accountsLast = figures();

  ASSERT_EQ(accountsFirst.size(), accountsLast.size());
  for (size_t i = 0; i < accountsFirst.size(); ++i)
    EXPECT_EQ(accountsFirst[i], accountsLast[i]) << "query " << i / 13 << ", sums " << i % 13;
  EXPECT_GT(accountsFirst[0].size(), 8u) << "the book has income";
}

// A booking read after its finance account but before its contra account
// must wait for the contra account's kind: summed at once, a transfer to the
// bank would count as an expense (its kind guessed from the sign). Each
// order of the three records gives the same figures.
TEST_F(AccountTotalsTest, ATransferStoredBeforeItsContraAccountStaysATransfer) {
  enum Record { kCashAccount, kTransfer, kBankAccount };
  const Record orders[][3] = {{kCashAccount, kBankAccount, kTransfer},
                              {kCashAccount, kTransfer, kBankAccount},
                              {kBankAccount, kTransfer, kCashAccount},
                              {kTransfer, kCashAccount, kBankAccount}};
  int run = 0;
  for (const auto& order : orders) {
    data::GetBookStore().SetFileName(path_ + "." + std::to_string(++run) + ".tdr");
    ASSERT_TRUE(data::GetBookStore().CreateBook());
    for (const Record record : order) {
      if (record == kCashAccount) AddAccount(kCash, data::kKindFinance, "Kasse");
      if (record == kBankAccount) AddAccount(kBank, data::kKindFinance, "Bank");
      if (record == kTransfer)
        Book(kCash, kBank, -50000, 0, foundation::CDate(3, 3, 2024), "Einzahlung");
    }
    const AccountTotals totals = ComputeAccountTotals(Year2024(), 0, {}).value();
    EXPECT_EQ(totals.expenses.Count(), 0) << "run " << run;
    EXPECT_EQ(totals.income.Count(), 0) << "run " << run;
    EXPECT_EQ(totals.outflows.Lookup(kCash), 50000) << "run " << run;
    EXPECT_EQ(totals.inflows.Lookup(kBank), 50000) << "run " << run;
  }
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
  const AccountTotals totals = ComputeAccountTotals(Year2024(), 0, {}).value();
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
  const AccountTotals totals = ComputeAccountTotals(period, 0, {}).value();
  TotalsReportOptions options;
  options.period = period;
  const TotalsReport report = BuildTotalsReport(totals, options);
  const std::string dump = report.model.Dump();
  EXPECT_NE(dump.find("Keine Buchungen vorhanden"), std::string::npos) << dump;
  EXPECT_NE(dump.find("<b>Summe:|<b>|<b>|<b>|<b>|<b>0,00|<b>"), std::string::npos) << dump;
}

TEST_F(AccountTotalsTest, BalanceTabListsEveryFinanceAccount) {
  const AccountTotals totals = ComputeAccountTotals(Year2024(), 0, {}).value();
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
