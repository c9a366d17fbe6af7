#pragma once
// What the collective-booking dialog shows about the marked transactions
// (count, date range, sum, fees, incomes and expenses).

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/date.h"

namespace banking {

class CBankingItem;

// What collective booking books of a transaction: its amount and its fee
// (for a return debit with a compensation amount the original amount and
// the compensation amount, both negative), less what was booked by hand.
// Hand bookings cover the amount first and then the fee, as the manual
// passes propose them; a booked sum that fits neither leaves the whole rest
// to the amount, and one beyond both amount and amount plus fee leaves
// nothing.
struct CollectiveParts {
  int64_t amount = 0;
  int64_t fee = 0;
};
CollectiveParts OpenCollectiveParts(const CBankingItem& item);

struct CollectiveSummary {
  int marked = 0;  // every marked id, booked or not
  foundation::CDate from, to;
  int64_t amountTotal = 0;
  int64_t feeTotal = 0;
  bool hasFees = false;
  int incomes = 0;
  int expenses = 0;
  // False when the marked transactions could not all be read (the user was
  // told): the rest of the summary is empty then.
  bool read = true;
};

// Walks the stored transactions of bank account `bankAccountId` that are
// not booked and whose id is in `ids`: earliest and latest date, totals of
// the open amounts and fees (OpenCollectiveParts), incomes (amount 0 or
// more) and expenses.
CollectiveSummary SummariseMarkedTransactions(int32_t bankAccountId,
                                              const std::vector<int32_t>& ids);

}  // namespace banking
