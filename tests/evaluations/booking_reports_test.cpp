// The income, expense and complete booking reports over the test book.
#include "evaluations/core/booking_reports.h"

#include <gtest/gtest.h>

#include "data/option_cache.h"
#include "tests/evaluations/report_test_support.h"

namespace evaluations::test {
namespace {

// Builds booking reports of three kinds from a test book and checks their totals in cents and
// their printed text, grouped by account. Bookings and options are set first, as FromBook and
// BuildBookingReport then turn the kind, the period and an optional finance account into the
// finished report. Passing 0 as the account evaluates the book as a whole; with an account the
// report covers only the bookings that touch it. VAT rates are hundredths of a percent, so 700
// prints as 7 %.
class BookingReportsTest : public ReportBookTest {};

TEST_F(BookingReportsTest, IncomeReportTakesTheVatOfAnAcquisition) {
  BookTheYear();
  const BookingReport report =
      BuildBookingReport(BookingReportOptions::FromBook(kBookingReportIncome, Year2024(), 0))
          .value();
  EXPECT_EQ(report.grossTotal, 93326);
  EXPECT_EQ(report.netTotal, 85333);
  // VAT is not gross less net here: that gives 79,93, and the acquisition adds 38,00 (19 % of
  // 200,00) without any amount or net of its own, as the purchase itself is an expense.
  EXPECT_EQ(report.vatTotal, 11793);
  EXPECT_EQ(report.model.printTitle, "<fill><h1><blue>Einnahmen 2024  (Testbuch)\n<fill>\n<fill>");
  // A rate shows decimals only when it has some: 7 % but 5,50 %. The acquisition's row leaves
  // amount and net empty, while its sum line prints them as 0,00.
  EXPECT_EQ(report.model.Dump(), R"golden( 
<h1>Datum|<h1>Beleg|<h1>Text|<h1>Betrag|<h1>MwSt.|<h1>USt./VSt.|<h1>Netto
<line>

<h1><blue>1890 Privateinlagen
04.07.2024|12|Einlage|300,00|||300,00
||<dotted>|<dotted>||<dotted>|<dotted>
||Summe:|300,00||0,00|300,00

<h1><blue>4125 Steuerfreie EU-Lieferungen
02.07.2024|10|Lieferung Belgien|100,00|||100,00
||<dotted>|<dotted>||<dotted>|<dotted>
||Summe:|100,00||0,00|100,00

<h1><blue>4300 Erlöse 7 %
15.03.2024|2|Bücher|53,50|7 %|3,50|50,00
||<dotted>|<dotted>||<dotted>|<dotted>
||Summe:|53,50||3,50|50,00

<h1><blue>4320 Erlöse EU-Land
01.06.2024|4|Download Wien|120,00|20 %|20,00|100,00
02.06.2024|5|E-Book Wien|55,00|10 %|5,00|50,00
03.06.2024|6|E-Book Paris|21,10|5,50 %|1,10|20,00
04.06.2024|7|Kurs Kopenhagen|125,00|25 %|25,00|100,00
05.06.2024|8|Ohne Land|39,66|19 %|6,33|33,33
||<dotted>|<dotted>||<dotted>|<dotted>
||Summe:|360,76||57,43|303,33

<h1><blue>4400 Erlöse 19 %
01.01.2024|1|Verkauf Januar|119,00|19 %|19,00|100,00
||<dotted>|<dotted>||<dotted>|<dotted>
||Summe:|119,00||19,00|100,00

<h1><blue>5425 Innergem. Erwerb
01.07.2024|9|Maschine aus Polen||19 %|38,00|
||<dotted>|<dotted>||<dotted>|<dotted>
||Summe:|0,00||38,00|0,00


<line>
<b>Gesamt:|||<b>933,26||<b>117,93|<b>853,33

<fill>
<fill>
<fill>
<fill><small><gray>Alle Angaben in EUR
<fill>
<fill>
)golden");
}

// The income report showed a private deposit of 107,00 at 7 % with 7,00 VAT
// and 100,00 net, and its reversal the same way, though no VAT is owed on
// either: their net is their gross and no VAT shows or sums.
TEST_F(BookingReportsTest, APrivateDepositsNetIsItsGross) {
  Book(kBank, kPrivateIncome, 10700, 700, foundation::CDate(3, 1, 2024), "Einlage Ware", 1);
  Book(kBank, kPrivateIncome, -10700, 700, foundation::CDate(4, 1, 2024), "Storno Einlage", 2);
  // The first two bookings cancel out, so only this one can show a wrong split in the totals:
  // taking 7 % out of 50,00 would leave 46,73 net and 3,27 VAT.
  Book(kBank, kPrivateIncome, 5000, 700, foundation::CDate(5, 1, 2024), "Einlage", 3);
  const BookingReport report =
      BuildBookingReport(BookingReportOptions::FromBook(kBookingReportIncome, Year2024(), 0))
          .value();
  EXPECT_EQ(report.grossTotal, 5000);
  EXPECT_EQ(report.netTotal, 5000);
  EXPECT_EQ(report.vatTotal, 0);
  const std::string dump = report.model.Dump();
  // The deposit and its reversal add up to zero in the sums, so their rows are checked one by one.
  // The rate stays visible while the VAT cell is empty.
  for (const char* line : {"03.01.2024|1|Einlage Ware|107,00|7 %||107,00",
                           "04.01.2024|2|Storno Einlage|<red>-107,00|7 %||<red>-107,00",
                           "05.01.2024|3|Einlage|50,00|7 %||50,00", "||Summe:|50,00||0,00|50,00"}) {
    EXPECT_NE(dump.find(line), std::string::npos) << line << " in\n" << dump;
  }
}

TEST_F(BookingReportsTest, CompleteReportEvaluatedForTheCashAccount) {
  BookTheYear();
  // Option 10 lists accounts the complete report leaves out, so the private withdrawal of 50,00
  // has no group and does not count in the total. It must be set before the report is built.
  data::GetOptionCache().SetIntList(10, {kPrivateExpense});
  const BookingReport report =
      BuildBookingReport(BookingReportOptions::FromBook(kBookingReportComplete, Year2024(), kCash))
          .value();
  // The 100,00 moved from cash to the bank counts as an outflow because only the cash account is
  // evaluated; the sum is -16,70.
  EXPECT_EQ(report.grossTotal, 11900 - 2380 - 10000 - 1190);
  EXPECT_EQ(report.model.printTitle,
            "<fill><h1><blue>Einnahmen und Ausgaben 2024  (Testbuch)\n"
            "<fill>Ausgewertetes Konto: 1000 Kasse\n<fill>\n<fill>");
  // The long text of document 14 wraps into a second row that fills only the text cell, so its
  // amounts appear and count once.
  EXPECT_EQ(report.model.Dump(), R"golden( 
<h1>Datum|<h1>Beleg|<h1>Text|<h1>Betrag|<h1>MwSt.|<h1>USt./VSt.|<h1>Netto
<line>

<h1><blue>1200 Bank
05.07.2024|13|Geldtransit|<red>-100,00|||<red>-100,00
||<dotted>|<dotted>||<dotted>|<dotted>
||Summe:|<red>-100,00||0,00|<red>-100,00

<h1><blue>4400 Erlöse 19 %
01.01.2024|1|Verkauf Januar|119,00|19 %|19,00|100,00
||<dotted>|<dotted>||<dotted>|<dotted>
||Summe:|119,00||19,00|100,00

<h1><blue>4900 Bürobedarf
10.02.2024|3|Papier|<red>-23,80|19 %|<red>-3,80|<red>-20,00
31.12.2024|14|Druckerpatronen, Toner und Papier |<red>-11,90|19 %|<red>-1,90|<red>-10,00
||für das Büro im Dezember
||<dotted>|<dotted>||<dotted>|<dotted>
||Summe:|<red>-35,70||<red>-5,70|<red>-30,00


<line>
<b>Gesamt:|||<b><red>-16,70||<b>13,30|<b><red>-30,00

<fill>
<fill>
<fill>
<fill><small><gray>Alle Angaben in EUR
<fill>
<fill>
)golden");
}

TEST_F(BookingReportsTest, CompleteReportNetsTheVatOfAnAcquisition) {
  BookTheYear();
  const BookingReport report =
      BuildBookingReport(BookingReportOptions::FromBook(kBookingReportComplete, Year2024(), 0))
          .value();
  // With no account evaluated the transfer between cash and bank drops out, and the private
  // withdrawal counts because no account is excluded here.
  EXPECT_EQ(report.grossTotal, 93326 - 2380 - 20000 - 5000 - 1190);
  // The income side's 117,93 already holds the acquisition's 38,00, and the same 38,00 is deducted
  // as input VAT, so it cancels out. The two office purchases take off a further 3,80 and 1,90,
  // which leaves 74,23.
  EXPECT_EQ(report.vatTotal, 11793 - 3800 - 380 - 190);
}

TEST_F(BookingReportsTest, ExpenseReportWithoutVatWhenTheBankTakesTheTransfer) {
  BookTheYear();
  // With option 5 at 0 the report drops the rate, VAT and net columns, and the sum and total lines
  // shrink with them.
  data::GetOptionCache().SetInt(5, 0);
  const BookingReport report =
      BuildBookingReport(BookingReportOptions::FromBook(kBookingReportExpenses, Year2024(), kBank))
          .value();
  // The transfer reaches the bank as an inflow and so is no expense of it; what remains is the
  // machine for 200,00.
  EXPECT_EQ(report.grossTotal, -20000);
  EXPECT_EQ(report.model.Dump(), R"golden( 
<h1>Datum|<h1>Beleg|<h1>Text|<h1>Betrag
<line>

<h1><blue>5425 Innergem. Erwerb
01.07.2024|9|Maschine aus Polen|<red>-200,00
||<dotted>|<dotted>
||Summe:|<red>-200,00| 


<line>
<b>Gesamt:|||<b><red>-200,00

<fill>
<fill>
<fill>
<fill><small><gray>Alle Angaben in EUR
<fill>
<fill>
)golden");
}

TEST_F(BookingReportsTest, EveryAccountExcludedShowsOnlyTheTotal) {
  BookTheYear();
  // Option 9 is the expense report's own exclusion list, as 10 is the complete report's. These
  // three accounts hold all expenses of the book, so no group is left, yet the note about missing
  // bookings stays away.
  data::GetOptionCache().SetIntList(9, {kOffice, kEuAcquisition, kPrivateExpense});
  const BookingReport report =
      BuildBookingReport(BookingReportOptions::FromBook(kBookingReportExpenses, Year2024(), 0))
          .value();
  EXPECT_EQ(report.model.Dump(), R"golden( 
<h1>Datum|<h1>Beleg|<h1>Text|<h1>Betrag|<h1>MwSt.|<h1>USt./VSt.|<h1>Netto
<line>



<line>
<b>Gesamt:|||<b>0,00||<b>0,00|<b>0,00

<fill>
<fill>
<fill>
<fill><small><gray>Alle Angaben in EUR
<fill>
<fill>
)golden");
}

// Nothing is booked beforehand: here the note stands in the text column in place of the groups,
// and the totals still print as 0,00.
TEST_F(BookingReportsTest, NoBookings) {
  const BookingReport report =
      BuildBookingReport(BookingReportOptions::FromBook(kBookingReportIncome, Year2024(), 0))
          .value();
  EXPECT_EQ(report.grossTotal, 0);
  EXPECT_EQ(report.model.Dump(), R"golden( 
<h1>Datum|<h1>Beleg|<h1>Text|<h1>Betrag|<h1>MwSt.|<h1>USt./VSt.|<h1>Netto
<line>


||Keine Buchungen vorhanden


<line>
<b>Gesamt:|||<b>0,00||<b>0,00|<b>0,00

<fill>
<fill>
<fill>
<fill><small><gray>Alle Angaben in EUR
<fill>
<fill>
)golden");
}

}  // namespace
}  // namespace evaluations::test
