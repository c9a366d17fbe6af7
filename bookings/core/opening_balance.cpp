/*
 * Formats the amounts shown with an opening balance and decides whether a new balance is refused.
 * OpeningBalanceRefused runs the cash check first, since it needs no booking, and only then walks
 * the bookings to find the day whose lock counts. Nothing here stores the balance.
 */
#include "bookings/core/opening_balance.h"

#include "data/booking.h"
#include "data/booking_lock.h"
#include "data/option_cache.h"
#include "data/option_item.h"
#include "data/store_write_check.h"
#include "foundation/amounts.h"
#include "foundation/message_box_flags.h"
#include "foundation/text_lookup.h"
#include "foundation/user_interface.h"

namespace bookings {

OpeningBalanceLines BuildOpeningBalanceLines(int64_t balance, int64_t bookingsBefore) {
  OpeningBalanceLines lines;
  lines.visible = bookingsBefore != 0;
  lines.bookings = foundation::FormatAmountGroupedRedIfNegative(bookingsBefore);
  lines.result = foundation::FormatAmountGroupedRedIfNegative(balance + bookingsBefore);
  return lines;
}

unsigned CheckOpeningBalance(int32_t account, int64_t balance) {
  const int32_t cash = data::GetOptionCache().GetInt(data::kOptCashAccount, 0);
  // A cash option of 0 means that no cash account is set, so a negative balance then passes for
  // every account.
  return balance < 0 && cash != 0 && account == cash ? 521u : 0u;
}

void TakeEarlierBookingDate(foundation::CDate& earliest, const foundation::CDate& bookingDate) {
  if (bookingDate.IsEmpty()) return;
  const int day = bookingDate.GetDay();
  // A date with month 0 could sort before the real dates of its year and pull the opening day
  // back, so such dates are skipped.
  const bool plausible = day >= 1 && day <= 31 && bookingDate.GetMonth() >= 1 &&
                         bookingDate.GetMonth() <= 12 && bookingDate.GetYear() <= 2100;
  if (plausible && (earliest.IsEmpty() || bookingDate.GetYmdValue() < earliest.GetYmdValue())) {
    earliest = bookingDate;
  }
}

std::optional<foundation::CDate> OpeningBalanceDateOf(int32_t account) {
  foundation::CDate earliest;
  // Starting from today makes an account without bookings, or with later ones only, end at
  // yesterday.
  earliest.SetToday();
  data::CBuchung booking;
  booking.MarkReadOnly();
  while (booking.ReadNext()) {
    // The account may stand on either side of a booking.
    if (booking.m_financeAccount != account && booking.m_bookingAccount != account) continue;
    TakeEarlierBookingDate(earliest, booking.m_date);
  }
  // A walk that broke off may have missed an earlier booking, so no date is returned.
  if (!data::WalkWasWhole(booking)) return std::nullopt;
  // An earliest booking on 1 March 2023 gives 28 February 2023.
  earliest.AddDays(-1);
  return earliest;
}

bool OpeningBalanceRefused(int32_t account, int64_t balance) {
  if (const unsigned refusal = CheckOpeningBalance(account, balance); refusal != 0) {
    foundation::UserInterface().ShowMessage(foundation::ConstructTranslatedString(refusal),
                                            foundation::kMbIconWarning);
    return true;
  }
  // The balance carries into every locked balance after the day it stands on.
  const std::optional<foundation::CDate> date = OpeningBalanceDateOf(account);
  return !date || data::IsDateLocked(*date, account, account);
}

}  // namespace bookings
