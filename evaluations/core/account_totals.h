#pragma once
// The figures of the account totals page ("Kontensummen"): per booking
// account the income, expenses and VAT of a period beside those of the same
// period one year earlier, and per finance account the money that came in
// and went out and the balance at the end of the period. All sums are
// cents in 64 bits.

#include <cstdint>
#include <optional>
#include <vector>

#include "evaluations/core/report_sums.h"
#include "foundation/period.h"

namespace evaluations {

struct AccountTotals {
  foundation::CPeriod previousPeriod;
  ReportSums income;     // gross income per booking account
  ReportSums expenses;   // gross expenses per booking account, positive
  ReportSums outputVat;  // VAT owed ("USt."): of income and of private withdrawals
  ReportSums inputVat;   // VAT of expenses ("VSt."), positive
  ReportSums netIncome;
  ReportSums netExpenses;  // positive
  ReportSums balance;      // per account, at the end of the period
  ReportSums previousIncome;
  ReportSums previousExpenses;
  ReportSums previousNetIncome;
  ReportSums previousNetExpenses;
  ReportSums inflows;   // per finance account
  ReportSums outflows;  // per finance account, positive
};

// The same period one year earlier for the totals: both dates a year back
// (29 February becomes 28 February), the flags copied; with the until-today
// flag the open end is set exactly when the moved end is today.
foundation::CPeriod TotalsPreviousYearPeriod(const foundation::CPeriod& period);

// Sums every booking of the open book for `period` seen from the finance
// account `account` (0 = all accounts), leaving out bookings whose booking
// account is in `excluded`. Reloads the account cache from the store.
// Nothing when the walk was cut short (the user has been told).
std::optional<AccountTotals> ComputeAccountTotals(const foundation::CPeriod& period,
                                                  int32_t account,
                                                  const std::vector<int32_t>& excluded);

// The change from `previous` to `current` in hundredths of a percent,
// rounded half away from zero: 10000 when `previous` is 0 and `current` is
// not, 0 when both are 0; a rise never shows as a negative percentage.
int64_t TotalsChangePercent(int64_t current, int64_t previous);

}  // namespace evaluations
