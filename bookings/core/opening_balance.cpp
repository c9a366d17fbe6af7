#include "bookings/core/opening_balance.h"

#include "data/option_cache.h"
#include "data/option_item.h"
#include "foundation/amounts.h"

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
  return balance < 0 && cash != 0 && account == cash ? 521u : 0u;
}

}  // namespace bookings
