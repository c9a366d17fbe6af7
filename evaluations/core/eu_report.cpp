/*
 * Sums the income of a period per country and VAT rate, then derives the report lines and the CSV
 * lines from the same sums, so the two cannot disagree on a row. BuildEuCountriesReport works in
 * three stages: it walks the bookings into one CountrySums per country, sorts the countries by
 * name, and emits their rows, subtotals and totals. Both the walk and the loading of the countries
 * come before the first output line, so an interrupted read yields no report instead of one with
 * sums that are too low.
 */
#include "evaluations/core/eu_report.h"

#include <cstdlib>
#include <memory>

#include "data/account.h"
#include "data/book_file.h"
#include "data/booking.h"
#include "data/booking_list_entry.h"
#include "data/eu_country.h"
#include "evaluations/core/report_common.h"
#include "evaluations/core/report_sums.h"
#include "foundation/amounts.h"
#include "foundation/containers_small.h"
#include "foundation/file_helpers.h"
#include "foundation/safe_format.h"
#include "foundation/text_helpers.h"
#include "foundation/text_lookup.h"

namespace evaluations {
namespace {

constexpr unsigned kTextNet = 374;         // "Netto"
constexpr unsigned kTextVat = 375;         // "USt."
constexpr unsigned kTextCountry = 439;     // "EU-Land"
constexpr unsigned kTextTitle = 440;       // "Einnahmen (USt. andere EU-Länder)"
constexpr unsigned kTextGrandTotal = 349;  // "Gesamt:"

// Link values: (country + 2) * 16384 + rate; no country is 1 * 16384.
constexpr uint32_t kAllRates = 11111;

// The rate is added to this base, so country 0 at rate 1900 becomes 2 * 16384 + 1900 = 34668. A
// rate has to stay below 16384, or the value would run into the next country's range.
uint32_t CountryLinkBase(int32_t country) {
  return country == kNoEuCountry ? 16384u : static_cast<uint32_t>(country + 2) * 16384u;
}

std::string Amount(int64_t cents) { return foundation::FormatAmountGroupedRedIfNegative(cents); }

constexpr const char* kMossHeader =
    "\"Land des Verbrauchs\",\"Umsatzsteuertyp\",\"Umsatzsteuersatz\","
    "\"Steuerbemessungsgrundlage,Nettobetrag\",\"Umsatzsteuerbetrag\"";

// Net amounts per rate of one country.
struct CountrySums {
  int32_t country = kNoEuCountry;
  ReportSums netByRate;
};

}  // namespace

// The divisor is 100 for the percent times 100 for the hundredths. 12345 cents at 1900 give
// 23455500 / 10000 = 2345.55, so 2346, and -12345 cents give -2346.
int64_t EuVatOfNet(int64_t net, int32_t rate) { return DivideRoundedHalfAway(net * rate, 10000); }

// With a normal rate of 2000 and a reduced rate of 1000, 1300 is 300 from the reduced and 700 from
// the normal rate, hence reduced; 1500 is 500 from both, and the strict comparison leaves it
// normal. The subtraction is done in 64 bits so that it cannot overflow.
bool IsReducedEuRate(int32_t rate, int32_t normalRate, int32_t reducedRate) {
  return reducedRate > 0 &&
         std::llabs(int64_t{rate} - reducedRate) < std::llabs(int64_t{rate} - normalRate);
}

std::optional<EuReport> BuildEuCountriesReport(const foundation::CPeriod& period) {
  std::vector<std::unique_ptr<CountrySums>> countries;
  // Finds the country's sums or appends new ones. The entries sit behind pointers, so a reference
  // handed out stays valid when the vector grows.
  auto sumsOf = [&](int32_t country) -> CountrySums& {
    for (auto& sums : countries) {
      if (sums->country == country) return *sums;
    }
    countries.push_back(std::make_unique<CountrySums>());
    countries.back()->country = country;
    return *countries.back();
  };
  const bool whole = ForEachBooking([&](const data::CBuchung& booking) {
    // Returning from the lambda only skips this booking; the walk goes on.
    if (!period.Contains(booking.m_date)) return;
    data::CBuchungInfo entry;
    data::FillBuchungInfo(booking, 0, entry);
    if (entry.sameClass || entry.isPrivate || !entry.euCountryVat) return;
    if (entry.kind != data::kKindIncome) return;
    // An index outside the country table is pooled under kNoEuCountry, so the income still counts
    // in the totals and shows up as a red row.
    const bool known = entry.euCountry >= 0 && entry.euCountry < data::kEuCountryCount;
    sumsOf(known ? entry.euCountry : kNoEuCountry).netByRate.Add(entry.vatRate, entry.net);
  });

  if (!whole) return std::nullopt;

  // The countries' rates decide the columns: a list read from part of the
  // book is dropped (and read again next time) rather than used.
  data::EuLandArray& euList = data::GetEuLandArray();
  if (euList.IsEmpty()) {
    bool countriesWhole = true;
    euList.Load(WholeWalkSource(countriesWhole));
    if (!countriesWhole) {
      euList.RemoveAll();
      return std::nullopt;
    }
  }
  foundation::CIdStringList order;
  for (size_t i = 0; i < countries.size(); ++i) {
    // The id stored in the list is the position in `countries`, which keeps the order of first
    // appearance; only `order` gets sorted.
    const int32_t country = countries[i]->country;
    order.Add(static_cast<uint32_t>(i),
              country == kNoEuCountry ? std::string() : euList.GetById(country).name);
  }
  order.SortByText();

  EuReport report;
  ReportModel& model = report.model;
  // Six columns: country, code, net, rate, VAT and a last one that the data rows fill with a
  // blank.
  model.columnAlignments = {kReportAlignLeft,  kReportAlignCenter, kReportAlignRight,
                            kReportAlignRight, kReportAlignRight,  kReportAlignLeft};
  model.columnColors = {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF};
  model.stretchColumn = 5;
  model.printTitle = foundation::FormatText("<h1>%s - %s    (%s)\n\n", ReportText(kTextTitle),
                                            period.Format(), data::GetBookFileTitle()) +
                     "\n\n";
  // These two lines are there even when no country row follows.
  report.mossCsvLines = {"#v1.0", kMossHeader};

  const std::string sumText = ReportText(kTextSumColon);
  model.AddLine(" ");
  model.AddLine(
      foundation::FormatText("<h1><blue>%s\t\t<h1><blue>%s (%s)\t<h1><blue>%s%%\t<h1><blue>%s\t ",
                             ReportText(kTextCountry), ReportText(kTextIncome),
                             ReportText(kTextNet), ReportText(kTextVat), ReportText(kTextVat)));
  model.AddLine("<line>");
  model.AddLine("");

  for (int k = 0; k < order.GetCount(); ++k) {
    CountrySums& sums = *countries[order.GetIdAt(k)];
    const bool known = sums.country != kNoEuCountry;
    // The group without a country is never looked up in the list; it gets an empty item, a red
    // name and "-" as its code.
    const data::EuItem land = known ? euList.GetById(sums.country) : data::EuItem();
    const std::string prefix = known ? "" : "<red>";
    const std::string name = CellText(known ? land.name : ReportText(kTextNotGiven));
    const std::string code = known ? CellText(land.code) : "-";
    const uint32_t linkBase = CountryLinkBase(sums.country);
    sums.netByRate.SortByKey(false);
    int64_t countryNet = 0;
    int64_t countryVat = 0;
    for (int i = 0; i < sums.netByRate.Count(); ++i) {
      const int32_t rate = sums.netByRate.KeyAt(i);
      const int64_t net = sums.netByRate.ValueAt(i);
      // The VAT is rounded once per country and rate, not per booking: three bookings of 13 cents
      // at 1900 give 39 * 0.19 = 7.41, so 7, where rounding each 2.47 to 2 would give 6.
      const int64_t vat = EuVatOfNet(net, rate);
      model.AddLine(
          foundation::FormatText("%s%s\t%s\t%s\t%s\t%s\t ", prefix, name, code, Amount(net),
                                 foundation::FormatAmountCompact(rate, "%"), Amount(vat)),
          linkBase + static_cast<uint32_t>(rate));
      // The CSV needs a country code, so only known countries get a row. Commas separate its
      // cells, which is why the amounts are written with a decimal point and without the report's
      // formatting.
      if (known) {
        const bool reduced = IsReducedEuRate(rate, land.normalRate, land.reducedRate);
        report.mossCsvLines.push_back(foundation::FormatText(
            "%s,%s,%s,%s,%s", land.code, reduced ? "REDUCED" : "STANDARD",
            foundation::FormatAmountWithPoint(rate), foundation::FormatAmountWithPoint(net),
            foundation::FormatAmountWithPoint(vat)));
      }
      countryNet += net;
      countryVat += vat;
    }
    // With a single rate the row above already is the country's sum, so a subtotal would only
    // repeat it.
    if (sums.netByRate.Count() < 2) {
      model.AddLine("");
    } else {
      model.AddLine("\t\t<dotted>\t\t<dotted>\t");
      model.AddLine(foundation::FormatText("%s%s %s\t%s\t%s\t \t%s\t ", prefix, name, sumText, "",
                                           Amount(countryNet), Amount(countryVat)),
                    linkBase + kAllRates);
      model.AddLine(" ");
    }
    // The totals add up the rounded rows and include the group without a country, so they can
    // differ from the sum of the CSV rows.
    report.netTotal += countryNet;
    report.vatTotal += countryVat;
  }
  // A period without matching bookings still returns a report, with totals of 0; an empty result
  // is kept for interrupted reads.
  if (countries.empty()) {
    model.AddLine(ReportText(kTextNoBookings));
    model.AddLine("");
  }
  model.AddLine("<line>");
  model.AddLine("");
  model.AddLine(foundation::FormatText("<h1>%s\t \t<h1>%s\t \t<h1>%s", ReportText(kTextGrandTotal),
                                       Amount(report.netTotal), Amount(report.vatTotal)),
                kAllRates);
  model.AddEmptyLines(3);
  std::string note;
  foundation::FormatTranslatedString(note, kTextNetAmountsIn, foundation::GetGlobalCurrency());
  model.AddLine("<small><gray>" + note);
  model.AddLine(foundation::FormatText("<small><gray>%s - %s", period.m_dateFrom.Format(),
                                       period.m_dateTo.Format()));
  model.AddLine("");
  return report;
}

std::string MossCsvFileName(const std::string& bookPath, const foundation::CPeriod& period) {
  const std::string name = foundation::GetFileNameFromPath(bookPath);
  // Without a "." find returns npos and the whole name is kept; "a.b.c" is reduced to "a".
  return name.substr(0, name.find('.')) + "-moss-" +
         foundation::MakeAsciiFileName(period.Format()) + ".csv";
}

}  // namespace evaluations
