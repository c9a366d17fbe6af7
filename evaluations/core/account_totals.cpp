#include "evaluations/core/account_totals.h"

#include <cstdlib>
#include <unordered_map>
#include <vector>

#include "data/account.h"
#include "data/account_cache.h"
#include "data/block_layout.h"
#include "data/booking.h"
#include "data/booking_list_entry.h"
#include "data/store_write_check.h"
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

// A date as (year, month, valid day), compared in that order as CDate
// compares; the day limited to its month once per booking rather than in
// every comparison.
struct DateKey {
  int year = 0;
  int month = 0;
  int day = 0;
};

DateKey KeyOf(const foundation::CDate& date) {
  return {date.GetYear(), date.GetMonth(), date.GetValidDay()};
}

bool Earlier(const DateKey& a, const DateKey& b) {
  if (a.year != b.year) return a.year < b.year;
  if (a.month != b.month) return a.month < b.month;
  return a.day < b.day;
}

// A period's bounds as keys: within it means not before its start and not
// after its end unless the end is open (an empty bound does not limit).
struct PeriodBounds {
  explicit PeriodBounds(const foundation::CPeriod& period)
      : hasFrom(!period.m_dateFrom.IsEmpty()),
        hasTo(!period.m_bOpenEnd && !period.m_dateTo.IsEmpty()),
        from(KeyOf(period.m_dateFrom)),
        to(KeyOf(period.m_dateTo)) {}

  bool BeforeStart(const DateKey& date) const { return hasFrom && Earlier(date, from); }
  bool Holds(const DateKey& date) const {
    return !BeforeStart(date) && !(hasTo && Earlier(to, date));
  }

  bool hasFrom;
  bool hasTo;
  DateKey from;
  DateKey to;
};

// Sums one booking into the totals. The sums of every account start with the
// opening balances in `openingBalance`, which the caller adds afterwards, so
// a booking can be summed as soon as its accounts are in the cache.
class TotalsSummer {
 public:
  TotalsSummer(AccountTotals& totals, const foundation::CPeriod& period, int32_t account,
               const std::vector<int32_t>& excluded)
      : totals_(totals),
        period_(period),
        previous_(totals.previousPeriod),
        account_(account),
        excluded_(excluded) {}

  // `finance` and `contra` are the account cache's entries of the
  // booking's accounts (null when not in the cache).
  void Add(const data::BookingAmountFields& booking, const data::CAccountCacheEntry* finance,
           const data::CAccountCacheEntry* contra);
  // Balances before the period, in the order their accounts first came.
  ReportSums& EarlierBalance() { return earlierBalance_; }

 private:
  AccountTotals& totals_;
  PeriodBounds period_;
  PeriodBounds previous_;
  int32_t account_;
  const std::vector<int32_t>& excluded_;
  ReportSums earlierBalance_;
  data::CBuchungInfo entry_;
};

void TotalsSummer::Add(const data::BookingAmountFields& booking,
                       const data::CAccountCacheEntry* finance,
                       const data::CAccountCacheEntry* contra) {
  if (booking.date.IsEmpty()) return;
  data::CBuchungInfo& entry = entry_;
  data::FillBuchungAmounts(booking, account_, finance, contra, entry);
  const DateKey date = KeyOf(booking.date);
  const bool transfer = entry.sameClass != 0;
  const bool income = entry.kind == data::kKindIncome;
  const bool expense = entry.kind == data::kKindExpense;
  const int64_t gross = entry.gross;
  const int64_t net = data::CountedNet(entry);
  const int64_t vat = entry.vat;
  const bool counts =
      (account_ == 0 || entry.financeAccount == account_ || entry.bookingAccount == account_) &&
      (excluded_.empty() || !ListHoldsAccount(excluded_, entry.bookingAccount)) &&
      (!transfer || account_ != 0);
  const int32_t target = entry.bookingAccount;

  if (period_.BeforeStart(date)) {
    earlierBalance_.Add(entry.financeAccount, gross);
    if (transfer) earlierBalance_.Add(entry.bookingAccount, -gross);
  } else if (period_.Holds(date)) {
    if (counts) {
      if (income) {
        totals_.income.Add(target, gross);
        totals_.netIncome.Add(target, net);
      } else if (expense) {
        totals_.expenses.Add(target, -gross);
        totals_.netExpenses.Add(target, -net);
      }
      if (data::OwesOutputVat(entry)) {
        // A withdrawal for private use with VAT owes that VAT like income,
        // as the VAT report and the cash list count it; its reversal counts
        // with its sign. The account shows on the income side with it.
        totals_.outputVat.Add(target, -vat);
        totals_.income.Add(target, 0);
      } else if (entry.isPrivate) {
        // Any other private booking, a deposit with VAT above all, is no
        // supply: no VAT is owed or paid on it, as the VAT report counts it,
        // and its net sums hold its whole amount.
      } else if (income) {
        totals_.outputVat.Add(target, vat);
        if (entry.taxFreeEu) {
          totals_.inputVat.Add(target, vat);
          totals_.expenses.Add(target, 0);
        }
      } else if (expense) {
        totals_.inputVat.Add(target, -vat);
        if (entry.taxFreeEu) {
          totals_.outputVat.Add(target, -vat);
          totals_.income.Add(target, 0);
        }
      }
    }
    if (income) {
      totals_.inflows.Add(entry.financeAccount, gross);
      if (transfer) totals_.outflows.Add(entry.bookingAccount, gross);
    } else if (expense) {
      totals_.outflows.Add(entry.financeAccount, -gross);
      if (transfer) totals_.inflows.Add(entry.bookingAccount, -gross);
    }
    return;
  }
  if (!counts || !previous_.Holds(date)) return;
  if (income) {
    totals_.previousIncome.Add(target, gross);
    totals_.previousNetIncome.Add(target, net);
  } else if (expense) {
    totals_.previousExpenses.Add(target, -gross);
    totals_.previousNetExpenses.Add(target, -net);
  }
}

// The account cache's entries by number for the walk's lookups: the first
// entry noted with a number, as CAccountCache::FindByNumber finds it. Usual
// account numbers index a table; others go to a map.
class AccountsByNumber {
 public:
  void Note(const data::CAccountCacheEntry& entry) {
    const int32_t number = entry.number;
    if (number >= 0 && number < kTableLimit) {
      const auto slot = static_cast<size_t>(number);
      if (slot >= table_.size()) table_.resize(slot + 1, nullptr);
      if (!table_[slot]) table_[slot] = &entry;
    } else {
      others_.try_emplace(number, &entry);
    }
  }
  // The entry noted for `number`, or null.
  const data::CAccountCacheEntry* Find(int32_t number) const {
    if (number >= 0 && number < kTableLimit)
      return static_cast<size_t>(number) < table_.size() ? table_[static_cast<size_t>(number)]
                                                         : nullptr;
    const auto it = others_.find(number);
    return it != others_.end() ? it->second : nullptr;
  }
  void Clear() {
    table_.clear();
    others_.clear();
  }

 private:
  // Numbers of up to five digits: a table of at most 800 KB.
  static constexpr int32_t kTableLimit = 100000;
  std::vector<const data::CAccountCacheEntry*> table_;
  std::unordered_map<int32_t, const data::CAccountCacheEntry*> others_;
};

// A booking record as the totals read it: only its amount fields are
// loaded. It is only read, never stored.
class BookingAmountsRecord : public data::CVarData {
 public:
  BookingAmountsRecord() : CVarData(data::kTypeBooking) { MarkReadOnly(); }
  void Serialize(data::CRecordArchive& ar) override { data::LoadAmountFields(ar, fields); }

  data::BookingAmountFields fields;
};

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

std::optional<AccountTotals> ComputeAccountTotals(const foundation::CPeriod& period,
                                                  int32_t account,
                                                  const std::vector<int32_t>& excluded) {
  AccountTotals totals;
  totals.previousPeriod = TotalsPreviousYearPeriod(period);

  // One walk fills the account cache (as CAccountCache::Load does) and
  // sums each booking as it comes. A booking read before one of its
  // accounts waits until the walk has ended; those are few, so the walk
  // keeps no list the size of the book.
  // The accounts go into a cache of their own that replaces the program's
  // only after a whole walk: a cut walk leaves the other pages' accounts.
  data::CAccountCache cache;
  TotalsSummer summer(totals, period, account, excluded);
  AccountsByNumber accounts;
  std::vector<data::BookingAmountFields> waiting;
  {
    BookingAmountsRecord booking;
    data::CKonto konto;
    while (data::CVarData* record = booking.ReadNextWith(konto)) {
      if (record == &konto) {
        cache.AddAccount(konto);
        accounts.Note(cache.GetAt(cache.GetCount() - 1));
        continue;
      }
      // A booking can be summed during the walk once the accounts it
      // names are in the cache (accounts are mostly stored before their
      // bookings); the kinds of accounts still unknown would be guessed
      // from the amount.
      const data::BookingAmountFields& fields = booking.fields;
      const data::CAccountCacheEntry* finance = accounts.Find(fields.financeAccount);
      const data::CAccountCacheEntry* contra =
          fields.bookingAccount != 0 ? accounts.Find(fields.bookingAccount) : nullptr;
      if (finance && (contra || fields.bookingAccount == 0))
        summer.Add(fields, finance, contra);
      else
        waiting.push_back(fields);
    }
    if (!data::WalkWasWhole(booking)) return std::nullopt;
  }
  cache.SortByNumber();
  if (!waiting.empty()) {
    // The first entry of a number is now the first in number order.
    accounts.Clear();
    for (int i = 0; i < cache.GetCount(); ++i) accounts.Note(cache.GetAt(i));
    for (const data::BookingAmountFields& fields : waiting)
      summer.Add(fields, accounts.Find(fields.financeAccount),
                 accounts.Find(fields.bookingAccount));
  }

  // Opening balances first, in account order, then what came before the
  // period and what flowed during it.
  for (int i = 0; i < cache.GetCount(); ++i) {
    const data::CAccountCacheEntry& entry = cache.GetAt(i);
    totals.balance.Add(entry.number, entry.openingBalance);
  }
  const ReportSums& earlier = summer.EarlierBalance();
  for (int i = 0; i < earlier.Count(); ++i)
    totals.balance.Add(earlier.KeyAt(i), earlier.ValueAt(i));
  for (int i = 0; i < totals.balance.Count(); ++i) {
    const int32_t number = totals.balance.KeyAt(i);
    totals.balance.Add(number, totals.inflows.Lookup(number) - totals.outflows.Lookup(number));
  }
  data::GetAccountCache() = std::move(cache);
  return totals;
}

int64_t TotalsChangePercent(int64_t current, int64_t previous) {
  if (previous == 0) return current != 0 ? 10000 : 0;
  int64_t percent = DivideRoundedHalfAway((current - previous) * 10000, previous);
  if (current > previous && percent < 0) percent = -percent;
  return percent;
}

}  // namespace evaluations
