/*
 * Walks the open book's bookings for the report builders and turns figures, accounts and texts
 * into the pieces their lines are made of. A caller gathers sums in the visitor and uses them once
 * the walk has returned true; on false, BookNotReadModel gives the lines to show in their place.
 */
#include "evaluations/core/report_common.h"

#include <algorithm>
#include <cstdlib>

#include "data/account_cache.h"
#include "data/booking.h"
#include "data/booking_list_entry.h"
#include "data/store_write_check.h"
#include "evaluations/core/report_model.h"
#include "foundation/amounts.h"
#include "foundation/safe_format.h"
#include "foundation/text_lookup.h"

namespace evaluations {

bool ForEachBooking(const std::function<void(const data::CBuchung&)>& visit) {
  data::CBuchung booking;
  // One record object serves the whole walk and each ReadNext refills it, so `visit` must copy
  // what it needs beyond its call.
  booking.MarkReadOnly();
  while (booking.ReadNext()) visit(booking);
  return data::WalkWasWhole(booking);
}

data::RecordSource WholeWalkSource(bool& whole) {
  whole = true;
  // The returned source keeps a reference to `whole`, so that variable must outlive it. The flag
  // is settled only when ReadNext has returned false.
  return [&whole](data::CVarData& record) {
    if (record.ReadNext()) return true;
    whole = data::WalkWasWhole(record);
    return false;
  };
}

int64_t DivideRoundedHalfAway(int64_t numerator, int64_t denominator) {
  if (denominator == 0) return 0;
  // Moves the sign into the numerator, so that its sign alone decides that of the result.
  if (denominator < 0) {
    numerator = -numerator;
    denominator = -denominator;
  }
  // Adding half the denominator, with both sides doubled to stay in integers, rounds the half up:
  // 5 / 2 gives (10 + 2) / 4 = 3, and -5 / 2 gives -3. The doubled sum must fit 64 bits.
  const int64_t magnitude = (2 * std::llabs(numerator) + denominator) / (2 * denominator);
  return numerator < 0 ? -magnitude : magnitude;
}

std::string ReportText(unsigned id) { return foundation::ConstructTranslatedString(id); }

std::string AccountLabel(int32_t account) {
  const std::string number = data::FormatAccountNumber(account);
  const std::string name =
      account == 0 ? ReportText(kTextNotGiven) : data::GetAccountCache().GetByNumber(account).name;
  return number + " " + CellText(name);
}

bool ListHoldsAccount(const std::vector<int32_t>& accounts, int32_t account) {
  return std::find(accounts.begin(), accounts.end(), account) != accounts.end();
}

ReportModel BookNotReadModel() {
  ReportModel model;
  model.AddLine(" ");
  model.AddLine("<h1><red>" + ReportText(data::kBookNotReadNote));
  return model;
}

void AddCurrencyFooter(ReportModel& model, int fillLines, unsigned noteId) {
  for (int i = 0; i < fillLines; ++i) model.AddLine("<fill>");
  std::string note;
  foundation::FormatTranslatedString(note, noteId, foundation::GetGlobalCurrency());
  model.AddLine("<fill><small><gray>" + note);
  model.AddLine("<fill>");
  model.AddLine("<fill>");
}

}  // namespace evaluations
