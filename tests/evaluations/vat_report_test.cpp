// The VAT report over the test book: rates, tax-free EU lines, the line of
// other EU countries' VAT, totals and the VAT to pay or to receive.
#include "evaluations/core/vat_report.h"

#include <gtest/gtest.h>

#include "foundation/text_lookup.h"
#include "tests/evaluations/report_test_support.h"

namespace evaluations::test {
namespace {

class VatReportTest : public ReportBookTest {};

TEST_F(VatReportTest, YearWithEveryKindOfLine) {
  BookTheYear();
  const VatReport report = BuildVatReport(Year2024());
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
  const VatReport report = BuildVatReport(Year2024());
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
// bookings without VAT still stay out.
TEST_F(VatReportTest, TaxablePrivateWithdrawalKeepsItsVat) {
  Book(kCash, kPrivateExpense, -11900, 1900, foundation::CDate(3, 3, 2024), "Ware privat");
  Book(kCash, kPrivateExpense, -5000, 0, foundation::CDate(4, 3, 2024), "Entnahme");
  Book(kBank, kPrivateIncome, 30000, 0, foundation::CDate(5, 3, 2024), "Einlage");
  const VatReport report = BuildVatReport(Year2024());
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
  const VatReport report = BuildVatReport(Year2024());
  EXPECT_EQ(report.totals.income, 0);
  EXPECT_EQ(report.totals.outputVat, 0);
  EXPECT_EQ(report.totals.result, 0);
}

// In Italian, French and Spanish the report of both sides was titled with
// the word for output VAT, and its output column bore the plain word for
// VAT beside the input column's own term. The title names the VAT return,
// the output column output VAT.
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
  };
  foundation::CLanguageTable& table = foundation::GetLanguageTable();
  for (const auto& c : cases) {
    foundation::g_nLanguage = c.language;
    const bool loaded = table.LoadFile(TALDOR_BUILD_FOLDER "/lang_pelmo9_de.ini");
    const VatReport report = BuildVatReport(Year2024());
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
  const VatReport report = BuildVatReport(foundation::CPeriod(1, 1, 2030, 31, 1, 2030));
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

}  // namespace
}  // namespace evaluations::test
