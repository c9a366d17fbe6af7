#pragma once
// The booking reports "Einnahmen", "Ausgaben" and "Komplett": every income
// and/or expense booking of the current period, grouped by booking account
// with account sums and a grand total, optionally only the bookings that
// touch one finance account.

#include <cstdint>
#include <optional>
#include <vector>

#include "data/booking_list_entry.h"
#include "evaluations/core/report_model.h"
#include "foundation/period.h"

namespace evaluations {

// Report types of the booking reports.
enum BookingReportType : int {
  kBookingReportIncome = 0,
  kBookingReportExpenses = 1,
  kBookingReportComplete = 2,
};

struct BookingReportOptions {
  int type = kBookingReportIncome;
  foundation::CPeriod period;
  int32_t financeAccount = 0;             // evaluated finance account; 0 = all
  std::vector<int32_t> excludedAccounts;  // booking accounts left out
  bool vatBook = true;                    // show rate, VAT and net columns

  // The book's settings for `type`: the excluded accounts of option 8 +
  // type and the VAT book (option 5).
  static BookingReportOptions FromBook(int type, const foundation::CPeriod& period,
                                       int32_t financeAccount);
};

struct BookingReport {
  ReportModel model;
  int64_t grossTotal = 0;
  int64_t netTotal = 0;
  int64_t vatTotal = 0;
};

// Appends `entry` to `list` as the report of `type` takes it, and its
// booking account to `accounts` when new: an entry of the report's kind is
// taken (in the complete report a tax-free EU booking with a VAT rate is
// followed by a copy holding only the negated VAT); an entry of the other
// kind on a tax-free EU account with a VAT rate is taken as that VAT copy
// alone; anything else is left out.
void AddBookingToList(const data::CBuchungInfo& entry, int type, data::CBuchungArray& list,
                      std::vector<int32_t>& accounts);

// Builds the report of `options.type` from all bookings of the open book;
// nothing when the walk over them was cut short (the user has been told).
std::optional<BookingReport> BuildBookingReport(const BookingReportOptions& options);

}  // namespace evaluations
