#pragma once
// The VAT report ("Umsatzsteuer"): per VAT rate the net income and expenses
// of the current period with their output and input VAT, separately for
// ordinary accounts and for tax-free EU accounts (whose VAT counts on both
// sides), one line for the sales taxed with other EU countries' VAT, the
// totals and the VAT to pay or to receive.

#include <cstdint>
#include <optional>

#include "evaluations/core/report_model.h"
#include "foundation/period.h"

namespace evaluations {

struct VatReportTotals {
  int64_t income = 0;      // net income, ordinary and tax-free EU accounts
  int64_t expenses = 0;    // net expenses (positive), both kinds of accounts
  int64_t outputVat = 0;   // "USt."
  int64_t inputVat = 0;    // "VSt."
  int64_t result = 0;      // output - input VAT; negative = to receive
  int64_t otherEuNet = 0;  // sales with other EU countries' VAT, not in the totals
  int64_t otherEuVat = 0;
};

struct VatReport {
  ReportModel model;
  VatReportTotals totals;
};

// Builds the report over the bookings of `period`; private bookings and
// transfers are left out, account exclusions do not apply. Nothing when the
// walk over the bookings was cut short (the user has been told).
std::optional<VatReport> BuildVatReport(const foundation::CPeriod& period);

}  // namespace evaluations
