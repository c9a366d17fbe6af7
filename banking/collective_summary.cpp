/*
 * Works out what is still to be booked of marked transactions and sums it up for one bank account.
 * SummariseMarkedTransactions walks the stored items, filters them and adds up what
 * OpenCollectiveParts computes for each. Totals are kept in 64 bits, and an incomplete walk yields
 * no partial totals.
 */
#include "banking/collective_summary.h"

#include <algorithm>
#include <cstdlib>

#include "banking/banking_item.h"
#include "data/store_write_check.h"

namespace banking {
namespace {

// True when `part` lies between 0 and `whole` (inclusive).
bool Within(int64_t whole, int64_t part) {
  return whole >= 0 ? part >= 0 && part <= whole : part <= 0 && part >= whole;
}

}  // namespace

CollectiveParts OpenCollectiveParts(const CBankingItem& item) {
  CollectiveParts parts{item.m_amount, item.m_fee};
  if (parts.amount < 0 && item.m_compensationAmount != 0) {
    // Widening before std::abs keeps the lowest 32-bit value from overflowing.
    parts.amount = -std::abs(int64_t{item.m_originalAmount});
    parts.fee = -std::abs(int64_t{item.m_compensationAmount});
  }
  const int64_t booked = item.m_bookedSum;
  if (booked == 0) return parts;
  const int64_t total = parts.amount + parts.fee;
  if (Within(parts.amount, booked)) return {parts.amount - booked, parts.fee};
  // With amount -1000, fee -50 and booked -1020, the amount is used up and -20 falls within the
  // fee, leaving {0, -30}.
  if (Within(parts.fee, booked - parts.amount)) return {0, total - booked};
  if (std::abs(booked) > std::max(std::abs(parts.amount), std::abs(total))) return {};
  // A booked sum of opposite sign ends here: amount 1000, fee 0, booked -200 leaves 1200.
  return {total - booked, 0};
}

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
    const CollectiveParts open = OpenCollectiveParts(item);
    summary.amountTotal += open.amount;
    summary.feeTotal += open.fee;
    if (open.fee != 0) summary.hasFees = true;
    // The sign of the stored amount decides, so an item whose open amount is already 0 still
    // counts.
    if (item.m_amount >= 0) {
      ++summary.incomes;
    } else {
      ++summary.expenses;
    }
  }
  if (!data::WalkWasWhole(item)) {
    CollectiveSummary unread;
    unread.marked = summary.marked;
    unread.read = false;
    return unread;
  }
  return summary;
}

}  // namespace banking
