/*
 * Keeps the page's shared values in one place and answers small questions from them and from the
 * caches: which account a mode shows, how it is named, what is left of a split and what the
 * printout says. Except through the references to the shared values, nothing here changes state; a
 * chosen account or a new remainder is returned for the caller to store.
 */
#include "bookings/core/bookings_page_state.h"

#include <cstdlib>

#include "data/account.h"
#include "data/account_cache.h"
#include "data/booking_lock.h"
#include "data/option_cache.h"
#include "data/option_item.h"
#include "foundation/text_lookup.h"

namespace bookings {
namespace {

constexpr unsigned kIdsCashLockedDaily = 518;
constexpr unsigned kIdsCashLockedDailyFrom = 519;

}  // namespace

// Created on the first call. Callers get a reference, so a write is seen by everyone who reads the
// values later.
BookingsPageValues& GetBookingsPageValues() {
  static BookingsPageValues values;
  return values;
}

int& BookingsPageMode() { return GetBookingsPageValues().mode; }

int32_t ChoosePageAccount(int mode, int32_t remembered) {
  const int32_t cash = data::GetOptionCache().GetInt(data::kOptCashAccount, 0);
  if (mode == kModeCashBook) return cash;
  data::CAccountCache& cache = data::GetAccountCache();
  int32_t first = 0;
  for (int i = 0; i < cache.GetCount(); ++i) {
    const data::CAccountCacheEntry& entry = cache.GetAt(i);
    if (entry.number == cash) continue;
    const bool finance = entry.kind == data::kKindFinance;
    // Bank mode keeps finance accounts, the other mode keeps the rest.
    if (finance != (mode == kModeBankBook)) continue;
    // The scan runs on past the first candidate because the remembered account may come later.
    if (remembered > 0 && entry.number == remembered) return remembered;
    if (first == 0) first = entry.number;
  }
  return first;
}

std::string PageAccountName(int32_t account) {
  data::CAccountCache& cache = data::GetAccountCache();
  const int index = cache.FindByNumber(account);
  if (index >= 0 && !cache.GetAt(index).name.empty()) return cache.GetAt(index).name;
  return data::FormatAccountNumber(account);
}

// 10000 less a part of -2500 leaves 7500; a part of 12000 leaves 0. The 64-bit absolute value also
// holds for the lowest 32-bit gross.
int32_t RemainingSplit(int32_t remainder, int32_t gross) {
  const int64_t rest = int64_t{remainder} - std::llabs(int64_t{gross});
  return rest > 0 ? static_cast<int32_t>(rest) : 0;
}

// For a period of 1 to 31 March, a lock from 10 March names that date, one from February gives the
// plain note and one from April gives none.
std::string CashLockPrintNote(int32_t account, const foundation::CPeriod& period) {
  if (account != data::GetOptionCache().GetInt(data::kOptCashAccount, 0)) return {};
  const foundation::CDate start = data::GetSettingYmdDate(data::kOptCashLockStart);
  if (start.IsEmpty()) return {};
  if (!period.m_bOpenEnd && !period.m_dateTo.IsEmpty() &&
      start.GetYmdValue() > period.m_dateTo.GetYmdValue())
    return {};
  std::string note;
  if (!period.m_dateFrom.IsEmpty() && start.GetYmdValue() > period.m_dateFrom.GetYmdValue()) {
    foundation::FormatTranslatedString(note, kIdsCashLockedDailyFrom, start.Format());
  } else {
    note = foundation::ConstructTranslatedString(kIdsCashLockedDaily);
  }
  return note;
}

std::string PrintHeading(int32_t account, const foundation::CPeriod& period,
                         const std::string& bookTitle) {
  return PageAccountName(account) + " " + period.Format() + "   (" + bookTitle + ")";
}

foundation::CDate MoveIntoMonth(const foundation::CDate& date, const foundation::CDate& monthOf) {
  foundation::CDate moved;
  if (monthOf.IsEmpty() || date.IsEmpty()) return date;
  // If no date can be set, the booking keeps its own.
  if (!moved.Set(date.GetDay(), monthOf.GetMonth(), monthOf.GetYear())) return date;
  return moved;
}

}  // namespace bookings
