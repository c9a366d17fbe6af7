#include "banking/collective_summary.h"

#include <algorithm>
#include <cstdlib>

#include "banking/banking_item.h"

namespace banking {

CollectiveSummary SummariseMarkedTransactions(int32_t bankAccountId,
                                              const std::vector<int32_t>& ids) {
  CollectiveSummary summary;
  summary.marked = static_cast<int>(ids.size());
  CBankingItem item;
  while (item.ReadNext()) {
    if (item.m_bankAccountId != bankAccountId || item.m_flags[kItemFlagBooked] != 0) continue;
    if (std::find(ids.begin(), ids.end(), item.GetRecordId()) == ids.end()) continue;
    if (summary.from.IsEmpty() || item.m_date < summary.from) summary.from = item.m_date;
    if (summary.to.IsEmpty() || item.m_date > summary.to) summary.to = item.m_date;
    int64_t amount = item.m_amount;
    int64_t fee = item.m_fee;
    if (amount < 0 && item.m_compensationAmount != 0) {
      amount = -std::abs(int64_t{item.m_originalAmount});
      fee = -std::abs(int64_t{item.m_compensationAmount});
    }
    summary.amountTotal += amount;
    summary.feeTotal += fee;
    if (fee != 0) summary.hasFees = true;
    if (item.m_amount >= 0) {
      ++summary.incomes;
    } else {
      ++summary.expenses;
    }
  }
  return summary;
}

}  // namespace banking
