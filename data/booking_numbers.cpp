#include "data/booking_numbers.h"

#include <algorithm>
#include <vector>

#include "data/book_file.h"
#include "data/booking.h"
#include "data/booking_lock.h"
#include "data/booking_text.h"
#include "data/option_cache.h"
#include "data/option_item.h"
#include "data/record_changes.h"
#include "data/record_store.h"
#include "data/settings_hold.h"
#include "data/store_write_check.h"
#include "foundation/markup_escape.h"
#include "foundation/message_box_flags.h"
#include "foundation/text_lookup.h"
#include "foundation/user_interface.h"

namespace data {
namespace {

// Whether `date` lies in the numbering scope of `reference`.
bool InScope(int32_t scope, const foundation::CDate& date, const foundation::CDate& reference) {
  switch (scope) {
    case 0:
      return true;
    case 1:
      return date.GetYear() == reference.GetYear();
    case 2:
      return date.GetYear() == reference.GetYear() && date.GetMonth() == reference.GetMonth();
    default:
      return false;
  }
}

int32_t NumberingScope() { return GetOptionCache().GetInt(kOptDocumentNumbering, 1); }

}  // namespace

std::optional<std::vector<CBuchung>> BookingsToRaise(const foundation::CDate& date, int32_t number,
                                                     int32_t recordId) {
  const int32_t scope = NumberingScope();
  std::vector<CBuchung> later;
  CBuchung booking;
  while (booking.ReadNext()) {
    if (booking.GetRecordId() == recordId || booking.m_documentNumber < number) continue;
    if (InScope(scope, booking.m_date, date)) later.push_back(booking);
  }
  // Bookings the walk missed would keep a number now given twice.
  if (!WalkWasWhole(booking)) return std::nullopt;
  return later;
}

const CBuchung* BookingAtNumberLimit(const std::vector<CBuchung>& bookings) {
  for (const CBuchung& booking : bookings) {
    if (booking.m_documentNumber == kMaxDocumentNumber) return &booking;
  }
  return nullptr;
}

std::string NumberAtLimitMessage(const CBuchung& booking, unsigned consequenceId) {
  std::string text;
  foundation::FormatTranslatedString(text, kNumberAtLimitMessage,
                                     std::to_string(kMaxDocumentNumber),
                                     foundation::EscapeMarkup(DescribeBooking(booking)),
                                     foundation::ConstructTranslatedString(consequenceId));
  return text;
}

int IncrementLaterDocumentNumbers(int32_t recordId) {
  // The lock as the book holds it, held while the numbers move.
  SettingsHold settings(SettingsHold::kToDecide);
  if (!settings.Held()) return 0;
  CBuchung given;
  if (!given.GetStore().LoadRecord(given, recordId) || given.m_documentNumber == 0) return 0;
  std::optional<std::vector<CBuchung>> changes =
      BookingsToRaise(given.m_date, given.m_documentNumber, given.GetRecordId());
  if (!changes) return 0;
  // Every number or none: a locked booking keeps its number, and so does one
  // that no number follows, before anything is rewritten.
  if (AnyLocked(*changes)) return 0;
  if (const CBuchung* atLimit = BookingAtNumberLimit(*changes)) {
    foundation::UserInterface().ShowMessage(NumberAtLimitMessage(*atLimit, kLaterNumbersNotRaised),
                                            foundation::kMbIconWarning);
    return 0;
  }
  const int32_t scope = NumberingScope();
  // A booking another program saved meanwhile moves on in its newer
  // version, when it still lies at or after the given number and a number
  // follows its own.
  bool atLimit = false;
  auto moveOn = [&given, scope, &atLimit](CBuchung& booking) {
    if (booking.m_documentNumber < given.m_documentNumber) return false;
    if (!InScope(scope, booking.m_date, given.m_date)) return false;
    if (booking.m_documentNumber == kMaxDocumentNumber) {
      atLimit = true;
      return false;
    }
    ++booking.m_documentNumber;
    return true;
  };
  int count = 0;
  UnchangedRecords unchanged;
  for (CBuchung& booking : *changes) {
    atLimit = false;
    const ChangeOutcome outcome = ChangeRecord(booking, moveOn);
    if (outcome == ChangeOutcome::kWritten) ++count;
    if (atLimit) {
      unchanged.NoteReason(DescribeBooking(booking), kNumberAtLimitReason);
    } else {
      unchanged.Check(outcome, [&] { return DescribeBooking(booking); });
    }
  }
  if (count > 0) SetBookChanged();
  return count;
}

bool MakeDocumentNumberUnique(CBuchung& booking) {
  if (booking.m_date.IsEmpty()) return false;
  if (booking.m_documentNumber < 1) booking.m_documentNumber = 1;
  const int32_t scope = NumberingScope();
  const int32_t account = booking.m_financeAccount;
  int32_t highest = 0;
  bool collision = false;
  // The booking holding the highest number, named when no number follows.
  std::optional<CBuchung> holder;
  CBuchung other;
  while (other.ReadNext()) {
    if (other.GetRecordId() == booking.GetRecordId() || other.m_documentNumber < 1) continue;
    if (other.m_financeAccount != account && other.m_bookingAccount != account) continue;
    if (!InScope(scope, other.m_date, booking.m_date)) continue;
    if (!holder || other.m_documentNumber > highest) holder = other;
    highest = std::max(highest, other.m_documentNumber);
    if (other.m_documentNumber == booking.m_documentNumber) collision = true;
  }
  // A number from part of the book may be taken already.
  if (!WalkWasWhole(other)) return false;
  if (!collision) return true;
  if (highest == kMaxDocumentNumber) {
    foundation::UserInterface().ShowMessage(NumberAtLimitMessage(*holder, kBookingsNotPasted),
                                            foundation::kMbIconWarning);
    return false;
  }
  booking.m_documentNumber = highest + 1;
  return true;
}

}  // namespace data
