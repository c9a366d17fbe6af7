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
#include "data/store_write_check.h"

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

int IncrementLaterDocumentNumbers(int32_t recordId) {
  CBuchung given;
  if (!given.GetStore().LoadRecord(given, recordId) || given.m_documentNumber == 0) return 0;
  const int32_t scope = NumberingScope();
  // A booking another program saved meanwhile moves on in its newer
  // version, when it still lies at or after the given number.
  auto moveOn = [&given, scope](CBuchung& booking) {
    if (booking.m_documentNumber < given.m_documentNumber) return false;
    if (!InScope(scope, booking.m_date, given.m_date)) return false;
    ++booking.m_documentNumber;
    return true;
  };
  std::vector<CBuchung> changes;
  CBuchung booking;
  while (booking.ReadNext()) {
    if (booking.GetRecordId() == given.GetRecordId()) continue;
    CBuchung moved = booking;
    if (moveOn(moved)) changes.push_back(booking);
  }
  // Bookings the walk missed would keep a number now given twice.
  if (!WalkWasWhole(booking)) return 0;
  // Every number or none: a locked booking keeps its number.
  if (AnyLocked(changes)) return 0;
  const int count = ChangeRecords(changes, moveOn, DescribeBooking).written;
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
  CBuchung other;
  while (other.ReadNext()) {
    if (other.GetRecordId() == booking.GetRecordId() || other.m_documentNumber < 1) continue;
    if (other.m_financeAccount != account && other.m_bookingAccount != account) continue;
    if (!InScope(scope, other.m_date, booking.m_date)) continue;
    highest = std::max(highest, other.m_documentNumber);
    if (other.m_documentNumber == booking.m_documentNumber) collision = true;
  }
  // A number from part of the book may be taken already.
  if (!WalkWasWhole(other)) return false;
  if (collision) booking.m_documentNumber = highest + 1;
  return true;
}

}  // namespace data
