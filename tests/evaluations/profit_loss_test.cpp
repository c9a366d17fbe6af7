// The profit and loss report over the test book: figures per position, the
// previous-year comparison, account groups, and the change percentages.
#include "evaluations/core/profit_loss.h"

#include <gtest/gtest.h>

#include "data/option_cache.h"
#include "evaluations/core/account_totals.h"
#include "evaluations/core/vat_report.h"
#include "tests/evaluations/report_test_support.h"

namespace evaluations::test {
namespace {

// Every test begins with the chart stored and no bookings, because the base fixture builds a new
// book each time. A test that needs figures has to book them before it builds the report.
class ProfitLossTest : public ReportBookTest {};

// A deposit with VAT is no supply and owes none: it counts at its whole
// amount (its 7,00 were in no line). A withdrawal with VAT owes its VAT
// and counts at its net amount.
TEST_F(ProfitLossTest, YearWithComparisonGroupsAndPrivatePositions) {
  BookTheYear();
  Book(kBank, kPrivateIncome, 10700, 700, foundation::CDate(6, 7, 2024), "Einlage Ware");
  // At 19 % the 119,00 split into 100,00 net and 19,00 VAT. Together with the 50,00 withdrawal
  // from the shared bookings, private expenses come to 150,00.
  Book(kCash, kPrivateExpense, -11900, 1900, foundation::CDate(7, 7, 2024), "Ware privat");
  const ProfitLossReport report =
      BuildProfitLossReport(ProfitLossOptions::FromBook(Year2024())).value();
  // The sum is 1900 + 350 from the two domestic sales, 5743 from the EU country sales and 3800
  // owed on the EU acquisition. The 1900 on the private withdrawal are not part of this figure.
  EXPECT_EQ(report.current.collectedVat, 11793);
  // Office supplies give 380 + 190, and the acquisition's 3800 are deducted here as well, so that
  // reverse charge leaves the result unchanged.
  EXPECT_EQ(report.current.paidVat, 4370);
  // Net sales of 55333 plus the collected VAT of 11793. The expenses work the same way: 23000 net
  // plus 4370.
  EXPECT_EQ(report.current.income, 67126);
  EXPECT_EQ(report.current.expenses, 27370);
  EXPECT_EQ(report.current.result, 39756);
  EXPECT_EQ(report.current.privateIncome, 40700);
  EXPECT_EQ(report.current.privateExpenses, 15000);
  // The business result plus private income less private expenses: 39756 + 40700 - 15000.
  EXPECT_EQ(report.current.overall, 65456);
  // Only the two bookings of 2023 count here, each at net plus VAT: 5000 + 950 on the income side,
  // 1000 + 70 on the expense side.
  EXPECT_EQ(report.previous.income, 5950);
  EXPECT_EQ(report.previous.expenses, 1070);
  EXPECT_EQ(report.previous.result, 4880);
  EXPECT_EQ(report.previous.overall, 4880);
  EXPECT_EQ(report.previousPeriod.m_dateFrom, foundation::CDate(1, 1, 2023));
  EXPECT_EQ(report.previousPeriod.m_dateTo, foundation::CDate(31, 12, 2023));
  EXPECT_EQ(report.model.printTitle,
            "<fill><h1><blue>Gewinnermittlung 2024  (Testbuch)\n<fill>\n<fill>");
  // In the dump a bar stands for a tab of the line's text and # introduces the line's link. The
  // link is twice the account number, plus one for a group line: 8250 belongs to account 4125, and
  // 8601 to the group that starts at account 4300.
  EXPECT_EQ(report.model.Dump(), R"golden(<fill>
|<fill>2024||2023
<fill>
<h1><blue>1. Betriebseinnahmen
4125 Steuerfreie EU-Lieferungen|100,00| ||<gray>+100,00 %  #8250
Erlöse|150,00| |50,00|<gray>+200,00 %  #8601
4320 Erlöse EU-Land|303,33| ||<gray>+100,00 %  #8640
Vereinnahmte Umsatzsteuer|117,93| |9,50|<gray>+1.141,37 %

|<dotted>||<dotted>
<b>Summe:|<b>671,26| |<b>59,50|<b><gray>+1.028,17 %



<h1><blue>2. Betriebsausgaben
4900 Bürobedarf|30,00| |10,00|<gray>+200,00 %  #9800
5425 Innergem. Erwerb|200,00| ||<gray>+100,00 %  #10850
Verauslagte Vorsteuer|43,70| |0,70|<gray>+6.142,86 %

|<dotted>||<dotted>
<b>Summe:|<b>273,70| |<b>10,70|<b><gray>+2.457,94 %



<h1><blue>3. Betriebsergebnis
Einnahmen|671,26| |59,50|<gray>+1.028,17 %
Ausgaben|<red>-273,70| |<red>-10,70|<gray>-2.457,94 %
|<dotted>||<dotted>
<b>Ergebnis|<b>397,56| |<b>48,80|<b><gray>+714,67 %



<h1><blue>4. Privateinnahmen
1890 Privateinlagen|407,00| ||<gray>+100,00 %  #3780

|<dotted>||<dotted>
<b>Summe:|<b>407,00| |<b>0,00|<b><gray>+100,00 %



<h1><blue>5. Privatausgaben
1800 Privatentnahmen|150,00| ||<gray>+100,00 %  #3600

|<dotted>||<dotted>
<b>Summe:|<b>150,00| |<b>0,00|<b><gray>+100,00 %



<h1><blue>6. Gesamtergebnis
Betriebsergebnis|397,56| |48,80|<gray>+714,67 %
Privateinnahmen|407,00| ||<gray>+100,00 %
Privatausgaben|<red>-150,00| ||<gray>-100,00 %

|<dotted>||<dotted>
<b>Gesamtergebnis|<b>654,56| |<b>48,80|<b><gray>+1.241,31 %





<fill>
<fill>
<fill>
<fill><small><gray>Alle Angaben in EUR
<fill>
<fill>
)golden");
}

TEST_F(ProfitLossTest, WithoutComparisonGroupsVatLinesAndPrivatePositions) {
  BookTheYear();
  // These options have to be in the cache before the report is built, since the period is the only
  // argument passed on below. The four zeros together drop the comparison, the grouping, the VAT
  // lines and the private sections.
  data::GetOptionCache().SetInt(28, 0);
  data::GetOptionCache().SetInt(29, 0);
  data::GetOptionCache().SetInt(31, 0);
  data::GetOptionCache().SetInt(41, 0);
  // An account in this list is left out of the report: 4320 has no line below, and its 30333 are
  // missing from the income.
  data::GetOptionCache().SetIntList(30, {kEuCountrySales});
  // This text replaces the heading "Betriebsausgaben" of the second section.
  data::GetOptionCache().SetString(36, "Kosten");
  const ProfitLossReport report =
      BuildProfitLossReport(ProfitLossOptions::FromBook(Year2024())).value();
  // What remains is 10000 + 5000 + 10000, from accounts 4125, 4300 and 4400, at net amounts
  // because the VAT lines are off.
  EXPECT_EQ(report.current.income, 25000);
  EXPECT_EQ(report.current.expenses, 23000);
  EXPECT_EQ(report.current.result, 2000);
  EXPECT_EQ(report.current.overall, 2000);
  // The book does hold bookings in 2023; with the comparison off they are not added up.
  EXPECT_EQ(report.previous.income, 0);
  // The comparison columns stay in each line as blanks, so the number of tabs does not depend on
  // the options. Without groups, 4300 and 4400 have a line each, and their links are the plain
  // even numbers.
  EXPECT_EQ(report.model.Dump(), R"golden(<fill>
|<fill>2024|| 
<fill>
<h1><blue>1. Betriebseinnahmen
4125 Steuerfreie EU-Lieferungen|100,00| | |   #8250
4300 Erlöse 7 %|50,00| | |   #8600
4400 Erlöse 19 %|100,00| | |   #8800

|<dotted>|| 
<b>Summe:|<b>250,00| | | 



<h1><blue>2. Kosten
4900 Bürobedarf|30,00| | |   #9800
5425 Innergem. Erwerb|200,00| | |   #10850

|<dotted>|| 
<b>Summe:|<b>230,00| | | 



<h1><blue>3. Betriebsergebnis
Einnahmen|250,00| | | 
Ausgaben|<red>-230,00| | | 
|<dotted>|| 
<b>Ergebnis|<b>20,00| | | 





<fill>
<fill>
<fill>
<fill><small><gray>Alle Angaben in EUR
<fill>
<fill>
)golden");
}

// A group whose first account in the current period has no previous-year
// amount still shows the group's previous-year sum.
TEST_F(ProfitLossTest, GroupLineFindsThePreviousYearOfALaterAccount) {
  // The two accounts share a group but are booked in different years: 4300 only in the current one
  // (10,00 net), 4400 only in the previous one (20,00 net).
  Book(kCash, kReducedSales, 1070, 700, foundation::CDate(5, 5, 2024), "neu");
  Book(kCash, kSales, 2380, 1900, foundation::CDate(5, 5, 2023), "alt");
  ProfitLossOptions options = ProfitLossOptions::FromBook(Year2024());
  options.vatLines = false;
  const ProfitLossReport report = BuildProfitLossReport(options).value();
  ASSERT_GE(report.model.lines.size(), 5u);
  EXPECT_EQ(report.model.lines[4].text, "Erlöse\t10,00\t \t20,00\t<gray>-50,00 %");
  // The odd link marks a group, and its number is that of the group's first account, 8601 for
  // 4300.
  EXPECT_EQ(report.model.lines[4].link, 2u * kReducedSales + 1);
}

// The line of the model that starts with `start`, or "" when there is none.
std::string LineStartingWith(const ReportModel& model, const std::string& start) {
  for (const ReportLine& line : model.lines) {
    // With position 0, rfind tests for a prefix only and does not search the rest of the line. The
    // first matching line wins.
    if (line.text.rfind(start, 0) == 0) return line.text;
  }
  // Tests use the empty result to prove that a line is absent, so a missing line must not be a
  // failure here.
  return std::string();
}

TEST_F(ProfitLossTest, AccountsOfThePreviousYearOnlyShowTheirDecline) {
  BookTheYear();
  const ProfitLossReport report =
      BuildProfitLossReport(
          ProfitLossOptions::FromBook(foundation::CPeriod(1, 1, 2025, 31, 12, 2025)))
          .value();
  // The only booking in 2025 is the sale of 11,90, which splits into 10,00 net and 1,90 VAT.
  EXPECT_EQ(report.current.income, 1000 + 190);
  EXPECT_EQ(report.previous.income, 67126);
  // Account 4125 has no booking in 2025, yet it keeps its line because the previous year has an
  // amount.
  EXPECT_EQ(LineStartingWith(report.model, "4125 "),
            "4125 Steuerfreie EU-Lieferungen\t0,00\t \t100,00\t<gray>-100,00 %");
  // Only the group line matches, since the line of 4320 begins with its account number. The change
  // is (1000 - 15000) / 15000, which is -93,33 %.
  EXPECT_EQ(LineStartingWith(report.model, "Erlöse"), "Erlöse\t10,00\t \t150,00\t<gray>-93,33 %");
}

TEST_F(ProfitLossTest, BookWithoutVatHasNoVatLines) {
  BookTheYear();
  data::GetOptionCache().SetInt(5, 0);
  const ProfitLossReport report =
      BuildProfitLossReport(ProfitLossOptions::FromBook(Year2024())).value();
  // The amounts stay net even without the VAT lines: 67126 less the 11793 of collected VAT.
  EXPECT_EQ(report.current.income, 55333);
  EXPECT_EQ(report.current.expenses, 23000);
  EXPECT_EQ(LineStartingWith(report.model, "Vereinnahmte"), "");
  EXPECT_EQ(LineStartingWith(report.model, "Verauslagte"), "");
}

// A period within one calendar year is headed by the year alone. This one touches two years, so
// its dates are written out over two header lines, and no bookings are needed to see it.
TEST_F(ProfitLossTest, PeriodAcrossYearsSplitsTheHeaderAtTheDash) {
  const ProfitLossReport report =
      BuildProfitLossReport(
          ProfitLossOptions::FromBook(foundation::CPeriod(1, 7, 2023, 30, 6, 2024)))
          .value();
  ASSERT_GE(report.model.lines.size(), 3u);
  EXPECT_EQ(report.model.lines[1].text, "\t<fill>01.07.2023\t\t01.07.2022");
  EXPECT_EQ(report.model.lines[2].text, "\t<fill>-30.06.2024\t\t-30.06.2023");
}

// Tax-free EU income booked with a VAT rate is a reverse charge: its VAT is
// owed and deducted alike, so it shows on both VAT lines.
TEST_F(ProfitLossTest, TaxFreeEuIncomeWithARateShowsItsVatOnBothSides) {
  Book(kBank, kTaxFreeEuSales, 10000, 1900, foundation::CDate(2, 7, 2024), "Lieferung Belgien");
  const ProfitLossReport report =
      BuildProfitLossReport(ProfitLossOptions::FromBook(Year2024())).value();
  // The rate is applied on top of the full amount: 19 % of 10000 is 1900. It is not taken out of
  // the 10000, and the result therefore stays at 10000.
  EXPECT_EQ(report.current.income, 10000 + 1900);
  EXPECT_EQ(report.current.collectedVat, 1900);
  EXPECT_EQ(report.current.paidVat, 1900);
  EXPECT_EQ(report.current.result, 10000);
}

// Each private booking counts as the totals page counts it net and as the
// VAT report counts its VAT: one that owes VAT (a withdrawal with VAT, its
// reversal) without the VAT the VAT report holds as owed, any other (a
// deposit with VAT, and its reversal: a negative amount on the deposit
// account) at its whole amount. What the till saw is the private result
// less that VAT.
TEST_F(ProfitLossTest, PrivateBookingsCountAsTheTotalsAndTheVatReportCountThem) {
  struct Case {
    const char* what;
    int32_t account, amount, rate;
    const char* line;  // the account's line in the report
  };
  // Each expected text ends with the tab after the amount, so a longer number that merely starts
  // with the same digits would not match.
  const Case cases[] = {
      {"deposit with VAT", kPrivateIncome, 10700, 700, "1890 Privateinlagen\t107,00\t"},
      {"reversal of a deposit with VAT", kPrivateIncome, -1070, 700,
       "1890 Privateinlagen\t<red>-10,70\t"},
      {"deposit without VAT", kPrivateIncome, 30000, 0, "1890 Privateinlagen\t300,00\t"},
      {"withdrawal with VAT", kPrivateExpense, -11900, 1900, "1800 Privatentnahmen\t100,00\t"},
      {"reversal of a withdrawal", kPrivateExpense, 5950, 1900,
       "1800 Privatentnahmen\t<red>-50,00\t"},
  };
  int month = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a month of its own, so the bookings of earlier cases lie outside the period
    // that is checked.
    ++month;
    Book(kCash, c.account, c.amount, c.rate, foundation::CDate(10, month, 2024), c.what);
    const foundation::CPeriod period(1, month, 2024, 28, month, 2024);
    const ProfitLossReport report =
        BuildProfitLossReport(ProfitLossOptions::FromBook(period)).value();
    const std::string label = c.account == kPrivateIncome ? "1890 " : "1800 ";
    EXPECT_EQ(LineStartingWith(report.model, label).rfind(c.line, 0), 0u)
        << LineStartingWith(report.model, label);
    const AccountTotals totals = ComputeAccountTotals(period, 0, {}).value();
    // Both private figures are compared in every case, so an amount that landed on the wrong side
    // would show as well.
    EXPECT_EQ(report.current.privateIncome, totals.netIncome.Lookup(kPrivateIncome));
    EXPECT_EQ(report.current.privateExpenses, totals.netExpenses.Lookup(kPrivateExpense));
    const VatReport vat = BuildVatReport(period).value();
    // For the withdrawal this is 0 - 10000 - 1900 = -11900, and for the deposit with VAT 10700 - 0
    // - 0 = 10700. The difference always gives back the gross amount booked.
    EXPECT_EQ(report.current.privateIncome - report.current.privateExpenses - vat.totals.outputVat,
              c.amount);
  }
}

TEST(ProfitLossChangeTest, PercentInHundredths) {
  struct Case {
    int64_t current, previous, change;
  };
  // The change is taken relative to the absolute previous value, so a loss that halves is +50 %.
  // With a previous value of zero it is 100 % with the sign of the current value, or 0 when both
  // are zero. Halves round away from zero: 4001 against 4000 is 2.5 hundredths and gives 3.
  const Case cases[] = {
      {10000, 0, 10000},    {-10000, 0, -10000},    {0, 0, 0},
      {0, 5000, -10000},    {-10000, -20000, 5000}, {-20000, -10000, -10000},
      {11234, 10000, 1234}, {10001, 10000, 1},      {4001, 4000, 3},
      {3999, 4000, -3},     {-3999, -4000, 3},      {100000001, 100000000, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ProfitLossChange(c.current, c.previous), c.change) << c.current << " " << c.previous;
}

TEST(PreviousYearPeriodTest, SameDaysOneYearEarlier) {
  struct Case {
    foundation::CPeriod period;
    foundation::CDate from, to;
  };
  foundation::CPeriod openStart(1, 1, 2024, 31, 3, 2024);
  // A period without a start must keep none; only its end moves back a year.
  openStart.m_dateFrom.Clear();
  // 29 February has no counterpart in the year before and becomes 28 February, both as a start and
  // as an end.
  const Case cases[] = {
      {foundation::CPeriod(29, 2, 2024, 31, 3, 2024), foundation::CDate(28, 2, 2023),
       foundation::CDate(31, 3, 2023)},
      {foundation::CPeriod(1, 1, 2024, 31, 12, 2024), foundation::CDate(1, 1, 2023),
       foundation::CDate(31, 12, 2023)},
      {foundation::CPeriod(1, 3, 2025, 29, 2, 2028), foundation::CDate(1, 3, 2024),
       foundation::CDate(28, 2, 2027)},
      {openStart, foundation::CDate(), foundation::CDate(31, 3, 2023)},
  };
  for (const Case& c : cases) {
    foundation::CPeriod period = c.period;
    // Set on every input to show that the flag is not carried over into the previous period.
    period.m_bOpenEnd = 1;
    const foundation::CPeriod previous = PreviousYearPeriod(period);
    const std::string name = period.m_dateFrom.Format() + " " + period.m_dateTo.Format();
    // The starts are compared as text, which also covers the case whose start is cleared.
    EXPECT_EQ(previous.m_dateFrom.Format(), c.from.Format()) << name;
    EXPECT_EQ(previous.m_dateTo, c.to) << name;
    EXPECT_EQ(previous.m_bOpenEnd, 0) << name;
  }
}

}  // namespace
}  // namespace evaluations::test
