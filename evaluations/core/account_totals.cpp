#include "evaluations/core/account_totals.h"

#include <cstdlib>
#include <vector>

#include "data/account.h"
#include "data/account_cache.h"
#include "data/booking.h"
#include "data/booking_list_entry.h"
#include "evaluations/core/report_common.h"
#include "foundation/date.h"

namespace evaluations {
namespace {

foundation::CDate YearEarlier(const foundation::CDate& date) {
  if (date.IsEmpty()) return date;
  foundation::CDate moved;
  moved.Set(date.GetValidDay(), date.GetMonth(), date.GetYear() - 1);
  return moved;
}

// Within a period: not before its start, not after its end unless open.
bool InPeriod(const foundation::CPeriod& period, const foundation::CDate& date) {
  if (date.IsEmpty()) return false;
  if (!period.m_dateFrom.IsEmpty() && date < period.m_dateFrom) return false;
  if (!period.m_bOpenEnd && !period.m_dateTo.IsEmpty() && date > period.m_dateTo) return false;
  return true;
}

}  // namespace

foundation::CPeriod TotalsPreviousYearPeriod(const foundation::CPeriod& period) {
  foundation::CPeriod previous = period;
  previous.m_dateFrom = YearEarlier(period.m_dateFrom);
  previous.m_dateTo = YearEarlier(period.m_dateTo);
  if (previous.m_bEndFollowsToday) {
    foundation::CDate today;
    today.SetToday();
    previous.m_bOpenEnd = previous.m_dateTo == today ? 1 : 0;
  }
  return previous;
}

AccountTotals ComputeAccountTotals(const foundation::CPeriod& period, int32_t account,
                                   const std::vector<int32_t>& excluded) {
  AccountTotals totals;
  totals.previousPeriod = TotalsPreviousYearPeriod(period);

  // One walk gathers the accounts (into the cache, as CAccountCache::Load
  // does) and the few fields of each booking that the sums need; the sums
  // follow once every account is known.
  data::CAccountCache& cache = data::GetAccountCache();
  cache.RemoveAll();
  std::vector<data::BookingAmountFields> bookings;
  {
    data::CBuchung booking;
    data::CKonto konto;
    while (data::CVarData* record = booking.ReadNextWith(konto)) {
      if (record == &konto) {
        cache.AddAccount(konto);
      } else {
        bookings.push_back(data::AmountFieldsOf(booking));
      }
    }
  }
  cache.SortByNumber();
  for (int i = 0; i < cache.GetCount(); ++i) {
    const data::CAccountCacheEntry& entry = cache.GetAt(i);
    totals.balance.Add(entry.number, entry.openingBalance);
  }

  data::CBuchungInfo entry;
  for (const data::BookingAmountFields& booking : bookings) {
    data::FillBuchungAmounts(booking, account, entry);
    const bool transfer = entry.sameClass != 0;
    const bool income = entry.kind == data::kKindIncome;
    const bool expense = entry.kind == data::kKindExpense;
    const int64_t gross = entry.gross;
    const int64_t net = entry.net;
    const int64_t vat = entry.vat;
    const bool counts =
        (account == 0 || entry.financeAccount == account || entry.bookingAccount == account) &&
        !ListHoldsAccount(excluded, entry.bookingAccount) && (!transfer || account != 0);
    const int32_t target = entry.bookingAccount;

    if (!period.m_dateFrom.IsEmpty() && entry.date < period.m_dateFrom) {
      totals.balance.Add(entry.financeAccount, gross);
      if (transfer) totals.balance.Add(entry.bookingAccount, -gross);
      if (!InPeriod(totals.previousPeriod, entry.date)) continue;
    } else if (InPeriod(period, entry.date)) {
      if (counts) {
        if (income) {
          totals.income.Add(target, gross);
          totals.outputVat.Add(target, vat);
          totals.netIncome.Add(target, net);
          if (entry.taxFreeEu) {
            totals.inputVat.Add(target, vat);
            totals.expenses.Add(target, 0);
          }
        } else if (expense) {
          totals.expenses.Add(target, -gross);
          totals.inputVat.Add(target, -vat);
          totals.netExpenses.Add(target, -net);
          if (entry.taxFreeEu) {
            totals.outputVat.Add(target, -vat);
            totals.income.Add(target, 0);
          }
        }
      }
      if (income) {
        totals.inflows.Add(entry.financeAccount, gross);
        if (transfer) totals.outflows.Add(entry.bookingAccount, gross);
      } else if (expense) {
        totals.outflows.Add(entry.financeAccount, -gross);
        if (transfer) totals.inflows.Add(entry.bookingAccount, -gross);
      }
      continue;
    }
    if (!counts || !InPeriod(totals.previousPeriod, entry.date)) continue;
    if (income) {
      totals.previousIncome.Add(target, gross);
      totals.previousNetIncome.Add(target, net);
    } else if (expense) {
      totals.previousExpenses.Add(target, -gross);
      totals.previousNetExpenses.Add(target, -net);
    }
  }

  for (int i = 0; i < totals.balance.Count(); ++i) {
    const int32_t number = totals.balance.KeyAt(i);
    totals.balance.Add(number, totals.inflows.Lookup(number) - totals.outflows.Lookup(number));
  }
  return totals;
}

int64_t TotalsChangePercent(int64_t current, int64_t previous) {
  if (previous == 0) return current != 0 ? 10000 : 0;
  int64_t percent = DivideRoundedHalfAway((current - previous) * 10000, previous);
  if (current > previous && percent < 0) percent = -percent;
  return percent;
}

}  // namespace evaluations
