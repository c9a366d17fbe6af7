#pragma once
// What the collective-booking dialog shows about the marked transactions
// (count, date range, sum, fees, incomes and expenses).

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/date.h"

namespace banking {

struct CollectiveSummary {
  int marked = 0;  // every marked id, booked or not
  foundation::CDate from, to;
  int64_t amountTotal = 0;
  int64_t feeTotal = 0;
  bool hasFees = false;
  int incomes = 0;
  int expenses = 0;
};

// Walks the stored transactions of bank account `bankAccountId` that are
// not booked and whose id is in `ids`: earliest and latest date, amount and
// fee totals (a return debit counts with its original amount and its
// compensation amount, both negative), incomes (amount 0 or more) and
// expenses.
CollectiveSummary SummariseMarkedTransactions(int32_t bankAccountId,
                                              const std::vector<int32_t>& ids);

}  // namespace banking
