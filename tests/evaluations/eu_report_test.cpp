// The EU countries report and its MOSS CSV file over the test book.
#include "evaluations/core/eu_report.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/line_file.h"
#include "platform/file_io.h"
#include "tests/evaluations/report_test_support.h"

namespace evaluations::test {
namespace {

class EuReportTest : public ReportBookTest {};

// The comma in the fourth title lies inside the quotes, so the header has five fields, as many as
// each data row.
const char kMossHeaderLine[] =
    "\"Land des Verbrauchs\",\"Umsatzsteuertyp\",\"Umsatzsteuersatz\","
    "\"Steuerbemessungsgrundlage,Nettobetrag\",\"Umsatzsteuerbetrag\"\r\n";

TEST_F(EuReportTest, CountriesByNameWithRatesSubtotalsAndMossRows) {
  BookTheYear();
  const EuReport report = BuildEuCountriesReport(Year2024()).value();
  // Amounts are whole cents: 3333 + 10000 + 2000 + 10000 + 5000 net gives 30333, and 633 + 2500 +
  // 110 + 2000 + 500 gives 5743 VAT.
  EXPECT_EQ(report.netTotal, 30333);
  EXPECT_EQ(report.vatTotal, 5743);
  EXPECT_EQ(report.model.printTitle,
            "<h1>Einnahmen (USt. andere EU-Länder) - 2024    (Testbuch)\n\n\n\n");
  // The comparison is exact, so blanks at line ends inside the raw string count, and an editor
  // that strips them breaks the test. The row without a country comes first. Österreich has two
  // rates and so gets a subtotal.
  EXPECT_EQ(report.model.Dump(), R"golden( 
<h1><blue>EU-Land||<h1><blue>Einnahmen (Netto)|<h1><blue>USt.%|<h1><blue>USt.| 
<line>

<red>Ohne Angabe|-|33,33|19 %|6,33|   #18284

Dänemark|DK|100,00|25 %|25,00|   #68036

Frankreich|FR|20,00|5,50 %|1,10|   #131622

Österreich|AT|100,00|20 %|20,00|   #296912
Österreich|AT|50,00|10 %|5,00|   #295912
||<dotted>||<dotted>|
Österreich Summe:||150,00| |25,00|   #306023
 
<line>

<h1>Gesamt:| |<h1>303,33| |<h1>57,43  #11111



<small><gray>Alle Angaben sind Nettowerte in EUR
<small><gray>01.01.2024 - 31.12.2024

)golden");
  const std::string csv = std::string(std::getenv("TALDOR_HOME")) + "/moss-year.csv";
  ASSERT_EQ(foundation::WriteLineFile(csv, report.mossCsvLines), 0);
  std::string written;
  ASSERT_EQ(platform::ReadWholeFile(csv, written), 0);
  // The 33,33 booking without a country counts in the totals but has no row here. Numbers use a
  // decimal point, unlike the printed report.
  EXPECT_EQ(written, std::string("#v1.0\r\n") + kMossHeaderLine +
                                                       "DK,STANDARD,25.00,100.00,25.00\r\n"
                                                       "FR,REDUCED,5.50,20.00,1.10\r\n"
                                                       "AT,STANDARD,20.00,100.00,20.00\r\n"
                                                       "AT,REDUCED,10.00,50.00,5.00\r\n");
}

TEST_F(EuReportTest, NoBookingsGiveTheHeaderOnlyFile) {
  // With the book filled, the empty result can only come from the period.
  BookTheYear();
  const EuReport report =
      BuildEuCountriesReport(foundation::CPeriod(1, 1, 2030, 31, 1, 2030)).value();
  EXPECT_EQ(report.netTotal, 0);
  EXPECT_EQ(report.model.Dump(), R"golden( 
<h1><blue>EU-Land||<h1><blue>Einnahmen (Netto)|<h1><blue>USt.%|<h1><blue>USt.| 
<line>

Keine Buchungen vorhanden

<line>

<h1>Gesamt:| |<h1>0,00| |<h1>0,00  #11111



<small><gray>Alle Angaben sind Nettowerte in EUR
<small><gray>01.01.2030 - 31.01.2030

)golden");
  const std::string path = std::string(std::getenv("TALDOR_HOME")) + "/moss.csv";
  ASSERT_EQ(foundation::WriteLineFile(path, report.mossCsvLines), 0);
  std::string bytes;
  ASSERT_EQ(platform::ReadWholeFile(path, bytes), 0);
  EXPECT_EQ(bytes, std::string("#v1.0\r\n") + kMossHeaderLine);
}

TEST(MossCsvFileNameTest, BookNameAndSafePeriodText) {
  foundation::CPeriod march(1, 3, 2024, 31, 3, 2024);
  // The folder is dropped and the name ends at its first dot, so Mein.Buch.tdr gives Mein.
  EXPECT_EQ(MossCsvFileName("/home/a/Mein.Buch.tdr", march), "Mein-moss-Marz 2024.csv");
  // A span that is no single month is written as dates without dots: 20.05.2024 becomes 20052024.
  EXPECT_EQ(MossCsvFileName("Firma.tdr", foundation::CPeriod(15, 3, 2024, 20, 5, 2024)),
            "Firma-moss-1503 - 20052024.csv");
}

TEST(EuVatOfNetTest, RoundsHalfAwayFromZero) {
  struct Case {
    int64_t net;
    int32_t rate;
    int64_t vat;
  };
  // Rates are hundredths of a percent: 3333 * 1900 / 10000 = 633.27 gives 633. The ties are 5 and
  // -5 at 10 %: 0.5 goes to 1 and -0.5 to -1, while 0.4 goes to 0.
  const Case cases[] = {{3333, 1900, 633}, {-3333, 1900, -633}, {10000, 2000, 2000},
                        {5, 1000, 1},      {-5, 1000, -1},      {4, 1000, 0},
                        {123456, 0, 0},    {2000, 550, 110}};
  for (const Case& c : cases)
    EXPECT_EQ(EuVatOfNet(c.net, c.rate), c.vat) << c.net << " at " << c.rate;
}

TEST(IsReducedEuRateTest, NearerToTheReducedRate) {
  struct Case {
    int32_t rate, normal, reduced;
    bool isReduced;
  };
  // 1400 is 400 from the reduced rate and 600 from the normal one, so it is reduced; 1500 is 500
  // from both, and a tie counts as normal. A reduced rate of 0 does not win: 700 is nearer to 0
  // than to 2000 and still is not reduced.
  const Case cases[] = {{1000, 2000, 1000, true},  {2000, 2000, 1000, false},
                        {1500, 2000, 1000, false}, {1400, 2000, 1000, true},
                        {700, 2000, 0, false},     {2500, 2500, 2500, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(IsReducedEuRate(c.rate, c.normal, c.reduced), c.isReduced)
        << c.rate << " " << c.normal << " " << c.reduced;
  }
}

}  // namespace
}  // namespace evaluations::test
