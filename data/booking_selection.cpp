/*
 * Tests a booking against optional criteria that callers write straight into public fields. Reset
 * puts the "off" value of each criterion in place and Matches skips a criterion that holds it, so
 * the two must agree on those values. Matches returns at the first criterion that fails.
 * GetBookingSelection hands out one shared instance, so what one caller sets stays in force until
 * it is changed or Reset runs.
 */
#include "data/booking_selection.h"

#include "data/booking.h"
#include "data/booking_filter.h"
#include "data/booking_list_entry.h"

namespace data {

CBookingSelection::CBookingSelection() { Reset(); }

void CBookingSelection::Reset() {
  m_title.clear();
  m_includedAccounts.RemoveAll();
  m_excludedAccounts.RemoveAll();
  m_kind = 0;
  m_euCountry = -2;
  m_vatRate = -1;
  m_period.m_dateFrom.Clear();
  m_period.m_dateTo.Clear();
  m_period.m_bOpenEnd = 0;
  m_transfer = -1;
  m_private = -1;
  m_recordIds.Clear();
  m_marking = -1;
  m_outsidePeriod = 0;
}

bool CBookingSelection::Matches(const CBuchung& booking) const {
  if (m_euCountry != -2 && booking.m_euCountry != m_euCountry) return false;
  if (m_vatRate != -1 && booking.m_vatRate != m_vatRate) return false;

  const int finance = booking.m_financeAccount;
  const int contra = booking.m_bookingAccount;
  if (!m_includedAccounts.IsEmpty() && m_includedAccounts.Find(finance) < 0 &&
      m_includedAccounts.Find(contra) < 0) {
    return false;
  }
  if (!m_excludedAccounts.IsEmpty() &&
      (m_excludedAccounts.Find(finance) >= 0 || m_excludedAccounts.Find(contra) >= 0)) {
    return false;
  }

  if (m_period.m_bOpenEnd || !m_period.m_dateFrom.IsEmpty()) {
    const bool inside = m_period.Contains(booking.m_date);
    if (m_outsidePeriod) {
      // An undated booking lies neither inside nor outside the period, so it has to be turned away
      // here explicitly.
      if (booking.m_date.IsEmpty() || inside) return false;
    } else if (!inside) {
      return false;
    }
  }

  if (!m_recordIds.empty() &&
      m_recordIds.FindSorted(static_cast<uint32_t>(booking.GetRecordId())) < 0) {
    return false;
  }

  if (m_kind != 0 && GetBookingKindForFilter(booking) != m_kind) return false;

  // The list entry is built only when one of its two flags is asked for, and after the cheaper
  // tests.
  if (m_transfer != -1 || m_private != -1) {
    CBuchungInfo entry;
    FillBuchungInfo(booking, 0, entry);
    if (m_transfer != -1 && entry.sameClass != m_transfer) return false;
    if (m_private != -1 && entry.isPrivate != m_private) return false;
  }

  if (m_marking == 0) return booking.m_marking == kMarkingNone;
  if (m_marking == 5) return booking.m_marking != kMarkingNone;
  if (m_marking != -1) return booking.m_marking == m_marking;
  return true;
}

CBookingSelection& GetBookingSelection() {
  static CBookingSelection selection;
  return selection;
}

}  // namespace data
