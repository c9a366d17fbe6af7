#pragma once
// The report of the account totals page: heading, column titles, one line
// per account, the total line and the footnotes, on one of four tabs
// (0 income, 1 expenses, 2 both, 3 balances of the finance accounts),
// together with the lines of its CSV export.

#include <cstdint>
#include <string>
#include <vector>

#include "evaluations/core/account_totals.h"
#include "evaluations/core/report_model.h"
#include "foundation/period.h"

namespace evaluations {

// Column kinds of the totals report (their titles are texts 4240 + kind).
enum TotalsColumn : int {
  kTotalsAccount = 0,
  kTotalsIncome = 1,
  kTotalsExpenses = 2,
  kTotalsOutputVat = 3,
  kTotalsInputVat = 4,
  kTotalsPreviousIncome = 5,
  kTotalsPreviousExpenses = 6,
  kTotalsChange = 7,
  kTotalsPercent = 8,
  kTotalsBalance = 9,
  kTotalsSpacer = 10,
};

inline constexpr int kTotalsTabIncome = 0;
inline constexpr int kTotalsTabExpenses = 1;
inline constexpr int kTotalsTabBoth = 2;
inline constexpr int kTotalsTabBalances = 3;

struct TotalsReportOptions {
  int tab = 0;             // 0..3
  bool vatBook = true;     // the book records VAT
  bool net = false;        // show net figures (only with a VAT book)
  bool comparison = true;  // previous-year columns on tabs 0 and 1
  foundation::CPeriod period;
  std::string separator = "\t";  // of the CSV lines
};

// The column kinds of `tab`.
std::vector<int> TotalsColumnKinds(int tab, bool vatBook, bool comparison);

// The column colours (COLORREF) of `tab`: the account column white, the
// others in the tab's colour.
std::vector<uint32_t> TotalsColumnColors(int tab, int columnCount);

struct TotalsReport {
  ReportModel model;
  std::vector<std::string> csvLines;  // header and one line per account
};

// Builds the report of `options.tab` from `totals`; account names come from
// the account cache.
TotalsReport BuildTotalsReport(const AccountTotals& totals, const TotalsReportOptions& options);

}  // namespace evaluations
