// Counting what the start page reports about the open book.
#include "app/core/start_page_model.h"
#include "banking/banking_account.h"
#include "banking/banking_item.h"
#include "data/booking.h"

namespace app {

void CountStartPageMessages(StartPageCounts& counts, const foundation::CDate& today) {
  counts.nMarked = 0;
  counts.nWrongDates = 0;
  data::CBuchung booking;
  while (booking.ReadNext()) {
    if (booking.m_marking > 0) ++counts.nMarked;
    if (IsWrongBookingDate(booking.m_date, today)) ++counts.nWrongDates;
  }

  counts.aAccountIds.clear();
  counts.aOpenCounts.clear();
  counts.nLastId = -1;
  counts.nLastIndex = -1;
  banking::CBankingItem item;
  while (item.ReadNext()) {
    if (item.m_flags[banking::kItemFlagBooked] == 0)
      counts.AddOpenTransaction(item.m_bankAccountId);
  }

  if (!counts.aAccountIds.empty()) {
    counts.aAccountNames.clear();
    banking::CBankingKonto account;
    while (account.ReadNext())
      counts.aAccountNames.emplace_back(account.GetRecordId(), account.GetName());
  }
}

}  // namespace app
