#pragma once
// The profit and loss report ("Gewinnermittlung"): the net income and
// expenses of the current period per booking account in up to six numbered
// positions (business income, business expenses, business result, private
// income, private expenses, overall result), optionally with the collected
// and paid VAT counted in, and optionally beside the same period one year
// earlier with the change in percent.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "evaluations/core/report_model.h"
#include "foundation/period.h"

namespace evaluations {

struct ProfitLossOptions {
  foundation::CPeriod period;
  std::vector<int32_t> excludedAccounts;  // booking accounts left out
  bool vatBook = true;                    // the book is kept with VAT
  bool vatLines = true;                   // count in collected and paid VAT
  bool privatePositions = true;           // show positions 4 to 6
  bool comparison = true;                 // show the previous-year period
  bool groups = true;                     // merge the accounts of a group
  std::array<std::string, 6> headings;    // "" = the default heading

  // The book's settings: VAT book (5), private positions (28), VAT lines
  // (29), excluded accounts (30), comparison (31), groups (41) and the
  // headings (35 to 40), for `period`.
  static ProfitLossOptions FromBook(const foundation::CPeriod& period);
};

struct ProfitLossTotals {
  int64_t income = 0;  // with the collected VAT when it is counted in
  int64_t expenses = 0;
  int64_t result = 0;
  int64_t privateIncome = 0;
  int64_t privateExpenses = 0;
  int64_t overall = 0;  // result + private income - private expenses
  int64_t collectedVat = 0;
  int64_t paidVat = 0;
};

struct ProfitLossReport {
  ReportModel model;
  foundation::CPeriod previousPeriod;  // the comparison period of this build
  ProfitLossTotals current;
  ProfitLossTotals previous;
};

// The same period one year earlier: each date's day limited to its month's
// length in the current year, then set a year earlier (29 February becomes
// 28 February); an empty date stays empty; both flags 0.
foundation::CPeriod PreviousYearPeriod(const foundation::CPeriod& period);

// The change from `previous` to `current` in hundredths of a percent,
// rounded half away from zero; +/-10000 when `previous` is 0 and `current`
// is not, 0 when both are 0. The sign is that of current - previous.
int64_t ProfitLossChange(int64_t current, int64_t previous);

// Builds the report from all bookings of the open book; nothing when the
// walk over them was cut short (the user has been told).
std::optional<ProfitLossReport> BuildProfitLossReport(const ProfitLossOptions& options);

}  // namespace evaluations
