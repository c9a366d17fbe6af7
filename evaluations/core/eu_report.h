#pragma once
// The EU countries report ("USt. EU (MOSS)"): income of the current period
// booked on accounts that use the VAT of the customer's EU country, per
// country and VAT rate with the VAT computed from the net amount, subtotals
// per country and a grand total; and the lines of the MOSS CSV file for the
// EU's one-stop-shop return.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "evaluations/core/report_model.h"
#include "foundation/period.h"

namespace evaluations {

// The country index that stands for bookings without an EU country.
inline constexpr int32_t kNoEuCountry = 28;

struct EuReport {
  ReportModel model;
  std::vector<std::string> mossCsvLines;  // "#v1.0", the header, one row per country and rate
  int64_t netTotal = 0;
  int64_t vatTotal = 0;
};

// The VAT of `net` cents at `rate` hundredths of a percent, rounded half
// away from zero to the cent.
int64_t EuVatOfNet(int64_t net, int32_t rate);

// True when `rate` is nearer to the country's reduced rate than to its
// normal rate (a country without reduced rate has none; a tie is normal).
bool IsReducedEuRate(int32_t rate, int32_t normalRate, int32_t reducedRate);

// Builds the report and the MOSS CSV lines over the bookings of `period`:
// income, no transfers, no private accounts, only accounts that use the EU
// country's VAT; account exclusions do not apply. Nothing when the walk
// over the book was cut short (the user has been told).
std::optional<EuReport> BuildEuCountriesReport(const foundation::CPeriod& period);

// The proposed name of the MOSS CSV file: the book file's name up to its
// first ".", "-moss-", the period's text made file-name safe, ".csv".
std::string MossCsvFileName(const std::string& bookPath, const foundation::CPeriod& period);

}  // namespace evaluations
