// Counting what the start page reports about the open book.
#include "app/core/start_page_model.h"
#include "banking/banking_account.h"
#include "banking/banking_item.h"
#include "data/booking.h"
#include "data/store_write_check.h"

namespace app {

bool CountStartPageMessages(StartPageCounts& counts, const foundation::CDate& today) {
  counts.nMarked = 0;
  counts.nWrongDates = 0;
  counts.aAccountIds.clear();
  counts.aOpenCounts.clear();
  counts.nLastId = -1;
  counts.nLastIndex = -1;
  // Counts from part of the book would look like the whole: none are shown
  // then (the user was told why).
  const auto cut = [&counts](const data::CVarData& walked) {
    if (data::WalkWasWhole(walked)) return false;
    counts.nMarked = 0;
    counts.nWrongDates = 0;
    counts.aAccountIds.clear();
    counts.aOpenCounts.clear();
    return true;
  };
  data::CBuchung booking;
  while (booking.ReadNext()) {
    if (booking.m_marking > 0) ++counts.nMarked;
    if (IsWrongBookingDate(booking.m_date, today)) ++counts.nWrongDates;
  }
  if (cut(booking)) return false;

  banking::CBankingItem item;
  while (item.ReadNext()) {
    if (item.m_flags[banking::kItemFlagBooked] == 0)
      counts.AddOpenTransaction(item.m_bankAccountId);
  }
  if (cut(item)) return false;

  if (!counts.aAccountIds.empty()) {
    counts.aAccountNames.clear();
    banking::CBankingKonto account;
    while (account.ReadNext())
      counts.aAccountNames.emplace_back(account.GetRecordId(), account.GetName());
    if (cut(account)) return false;
  }
  return true;
}

}  // namespace app
