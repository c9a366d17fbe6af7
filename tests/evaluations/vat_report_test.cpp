// The VAT report over the test book: rates, tax-free EU lines, the line of
// other EU countries' VAT, totals and the VAT to pay or to receive.
#include "evaluations/core/vat_report.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "data/store_write_check.h"
#include "evaluations/core/account_totals.h"
#include "evaluations/core/booking_reports.h"
#include "evaluations/core/booking_reports_months.h"
#include "evaluations/core/eu_report.h"
#include "evaluations/core/profit_loss.h"
#include "evaluations/core/statistics.h"
#include "foundation/text_lookup.h"
#include "tests/evaluations/report_test_support.h"
#include "tests/support/fake_user_interface.h"
#include "tests/support/foreign_lock.h"

namespace evaluations::test {
namespace {

class VatReportTest : public ReportBookTest {};

TEST_F(VatReportTest, YearWithEveryKindOfLine) {
  BookTheYear();
  const VatReport report = BuildVatReport(Year2024()).value();
  EXPECT_EQ(report.totals.income, 25000);
  EXPECT_EQ(report.totals.expenses, 23000);
  EXPECT_EQ(report.totals.outputVat, 6050);
  EXPECT_EQ(report.totals.inputVat, 4370);
  EXPECT_EQ(report.totals.result, 1680);
  EXPECT_EQ(report.totals.otherEuNet, 30333);
  EXPECT_EQ(report.totals.otherEuVat, 5743);
  EXPECT_EQ(report.model.printTitle,
            "<fill><h1><blue>Umsatzsteuer 2024  (Testbuch)\n<fill>\n<fill>");
  EXPECT_EQ(report.model.Dump(), R"golden( 
 |<h1>MwSt.|<h1>Einnahmen|<h1>Ausgaben|<h1>USt.|<h1>VSt.
<dotted>

Einnahmen|19 %|100,00||19,00  #124519169
Einnahmen|7 %|50,00||3,50  #45875969
Umsatzsteuerfreie Einnahmen (EU)||100,00  #257



Innergemeinschalftlicher Erwerb|19 %||200,00|38,00|38,00  #124518658
Ausgaben|19 %||30,00||5,70  #124519170

<dotted>

Summe:||250,00|230,00|60,50|43,70
Einnahmen (USt. andere EU-Länder)| |303,33||57,43|   #728171009




<h1><red>Zu zahlende Umsatzsteuer:|<h1><red>16,80

<fill>
<fill>
<fill>
<fill><small><gray>Alle Angaben sind Nettowerte in EUR
<fill>
<fill>
)golden");
}

TEST_F(VatReportTest, OnlyExpensesGiveVatToReceive) {
  Book(kCash, kOffice, -11900, 1900, foundation::CDate(3, 3, 2024), "Drucker");
  Book(kCash, kSales, 1070, 0, foundation::CDate(3, 3, 2024), "ohne Steuer");
  const VatReport report = BuildVatReport(Year2024()).value();
  EXPECT_EQ(report.totals.result, -1900);
  EXPECT_EQ(report.model.Dump(), R"golden( 
 |<h1>MwSt.|<h1>Einnahmen|<h1>Ausgaben|<h1>USt.|<h1>VSt.
<dotted>

Einnahmen|0 %|10,70||0,00  #769



Ausgaben|19 %||100,00||19,00  #124519170

<dotted>

Summe:||10,70|100,00|0,00|19,00




<h1><green>Zu erhaltene Vorsteuer:|<h1><green>19,00

<fill>
<fill>
<fill>
<fill><small><gray>Alle Angaben sind Nettowerte in EUR
<fill>
<fill>
)golden");
}

// A withdrawal for private use with VAT (unentgeltliche Wertabgabe) owes
// that VAT; it was dropped with every other private booking. Private
// bookings without VAT, and a deposit with VAT (no supply), still stay out.
TEST_F(VatReportTest, TaxablePrivateWithdrawalKeepsItsVat) {
  Book(kCash, kPrivateExpense, -11900, 1900, foundation::CDate(3, 3, 2024), "Ware privat");
  Book(kCash, kPrivateExpense, -5000, 0, foundation::CDate(4, 3, 2024), "Entnahme");
  Book(kBank, kPrivateIncome, 30000, 0, foundation::CDate(5, 3, 2024), "Einlage");
  Book(kBank, kPrivateIncome, 10700, 700, foundation::CDate(6, 3, 2024), "Einlage Ware");
  const VatReport report = BuildVatReport(Year2024()).value();
  EXPECT_EQ(report.totals.income, 10000);
  EXPECT_EQ(report.totals.outputVat, 1900);
  EXPECT_EQ(report.totals.result, 1900);
}

// The reversal of a taxable withdrawal (the same amount back, with VAT, on
// the withdrawal account) was left out, so the VAT of the withdrawal stayed
// owed although nothing was withdrawn.
TEST_F(VatReportTest, AWithdrawalAndItsReversalCancel) {
  Book(kCash, kPrivateExpense, -11900, 1900, foundation::CDate(3, 3, 2024), "Ware privat");
  Book(kCash, kPrivateExpense, 11900, 1900, foundation::CDate(4, 3, 2024), "Storno Ware privat");
  const VatReport report = BuildVatReport(Year2024()).value();
  EXPECT_EQ(report.totals.income, 0);
  EXPECT_EQ(report.totals.outputVat, 0);
  EXPECT_EQ(report.totals.result, 0);
}

// In Italian, French, Spanish, English, Dutch and Polish the report of
// both sides was titled with the word for output VAT, and its output column
// bore the plain word for VAT beside the input column's own term. The title
// names the VAT return, the output column output VAT.
TEST_F(VatReportTest, TitleAndVatColumnsInTheShippedLanguages) {
  BookTheYear();
  const struct {
    int language;
    const char* title;
    const char* columns;
  } cases[] = {
      {5, "Liquidazione IVA", "<h1>IVA a debito|<h1>IVA a credito"},
      {3, "Déclaration de TVA", "<h1>TVA coll.|<h1>TVA déd."},
      {4, "Liquidación del IVA", "<h1>IVA rep.|<h1>IVA sop."},
      {2, "VAT return", "<h1>Output VAT|<h1>Input VAT"},
      {1, "Btw-aangifte", "<h1>Verschuldigde btw|<h1>Voorbelasting"},
      {6, "Deklaracja VAT", "<h1>VAT należny|<h1>VAT naliczony"},
  };
  foundation::CLanguageTable& table = foundation::GetLanguageTable();
  for (const auto& c : cases) {
    foundation::g_nLanguage = c.language;
    const bool loaded = table.LoadFile(TALDOR_BUILD_FOLDER "/lang_pelmo9_de.ini");
    const VatReport report = BuildVatReport(Year2024()).value();
    table.Clear();
    foundation::g_nLanguage = 0;
    ASSERT_TRUE(loaded) << c.title;
    EXPECT_EQ(report.model.printTitle.rfind(std::string("<fill><h1><blue>") + c.title + " 2024", 0),
              0u)
        << report.model.printTitle;
    const std::string dump = report.model.Dump();
    EXPECT_NE(dump.find(c.columns), std::string::npos) << dump;
  }
}

TEST_F(VatReportTest, NoBookingsInThePeriod) {
  BookTheYear();
  const VatReport report = BuildVatReport(foundation::CPeriod(1, 1, 2030, 31, 1, 2030)).value();
  EXPECT_EQ(report.totals.result, 0);
  EXPECT_EQ(report.model.Dump(), R"golden( 
 |<h1>MwSt.|<h1>Einnahmen|<h1>Ausgaben|<h1>USt.|<h1>VSt.
<dotted>




Keine Buchungen vorhanden



<dotted>

Summe:||0,00|0,00|0,00|0,00




<h1><red>Zu zahlende Umsatzsteuer:|<h1><red>0,00

<fill>
<fill>
<fill>
<fill><small><gray>Alle Angaben sind Nettowerte in EUR
<fill>
<fill>
)golden");
}

// What a report, table, chart or total shows as one text; nothing when it
// was not built.
template <typename Built, typename Text>
std::optional<std::string> Shown(const std::optional<Built>& built, Text text) {
  if (!built) return std::nullopt;
  return text(*built);
}

std::string SumsText(const ReportSums& sums) {
  std::string text;
  for (int i = 0; i < sums.Count(); ++i)
    text += std::to_string(sums.KeyAt(i)) + "=" + std::to_string(sums.ValueAt(i)) + " ";
  return text;
}

std::string SeriesText(const std::vector<CStatSeries>& series) {
  std::string text;
  for (const CStatSeries& s : series) {
    text += s.GetName() + ":";
    for (int i = 0; i < s.m_nCount; ++i) text += " " + std::to_string(s.m_values[i]);
    text += "\n";
  }
  return text;
}

// A hold of 1.6 s by another program is waited out and gives every report,
// table, chart and total whole. A hold past the wait gives none of them
// built from part of the book, and the user is told once.
TEST_F(VatReportTest, AHeldBookGivesNoReportAndAShortHoldTheWholeOnes) {
  BookTheYear();
  const foundation::CPeriod year = Year2024();
  MonthsTableOptions months;
  months.year = 2024;
  months.kind = data::kKindIncome;
  const foundation::CDate today(1, 6, 2025);
  const auto modelText = [](const auto& report) { return report.model.Dump(); };
  struct Report {
    const char* name;
    std::function<std::optional<std::string>()> show;
  };
  const std::vector<Report> reports = {
      {"VAT", [&] { return Shown(BuildVatReport(year), modelText); }},
      {"income",
       [&] {
         return Shown(
             BuildBookingReport(BookingReportOptions::FromBook(kBookingReportIncome, year, 0)),
             modelText);
       }},
      {"profit and loss",
       [&] { return Shown(BuildProfitLossReport(ProfitLossOptions::FromBook(year)), modelText); }},
      {"EU countries", [&] { return Shown(BuildEuCountriesReport(year), modelText); }},
      {"months",
       [&] {
         return Shown(BuildMonthsTable(months), [](const MonthsTable& t) { return t.Dump(); });
       }},
      {"statistics months",
       [&] {
         return Shown(ComputeMonthlyFigures({}, 2024, today), [](const MonthlyFigures& f) {
           return SeriesText(MonthlySeries(kStatAssets, f, 2024, "n"));
         });
       }},
      {"statistics years", [&] { return Shown(YearsSeries({}, today, "n"), SeriesText); }},
      {"statistics shares",
       [&] {
         return Shown(ComputeDistribution(kStatIncomeShare, {}, year, false),
                      [](const Distribution& d) {
                        std::string text;
                        for (const LegendRow& row : d.rows)
                          text += row.label + " " + row.amount + "\n";
                        return text;
                      });
       }},
      {"account totals",
       [&] {
         return Shown(ComputeAccountTotals(year, 0, {}), [](const AccountTotals& t) {
           return SumsText(t.income) + SumsText(t.expenses) + SumsText(t.outputVat) +
                  SumsText(t.balance);
         });
       }},
  };
  taldor::test::FakeUserInterface ui;
  std::vector<std::string> whole;
  for (const Report& report : reports) {
    const std::optional<std::string> shown = report.show();
    ASSERT_TRUE(shown) << report.name;
    whole.push_back(*shown);
  }
  {
    taldor::test::ForeignLock lock(path_, 256);
    ASSERT_TRUE(lock.Locked());
    std::thread release([&lock] {
      std::this_thread::sleep_for(std::chrono::milliseconds(1600));
      lock.Release();
    });
    for (size_t i = 0; i < reports.size(); ++i)
      EXPECT_EQ(reports[i].show(), whole[i]) << reports[i].name;
    release.join();
    EXPECT_TRUE(ui.MessageTexts().empty());
  }
  taldor::test::ForeignLock lock(path_, 256);
  ASSERT_TRUE(lock.Locked());
  for (const Report& report : reports) EXPECT_FALSE(report.show()) << report.name;
  EXPECT_EQ(ui.MessageTexts().size(), 1u);
  EXPECT_TRUE(ui.Showed(data::kBookHeldWalkMessage));
}

}  // namespace
}  // namespace evaluations::test
