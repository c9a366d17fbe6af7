/*
 * Gives a booking its starting values and moves it between its fields and the stored image.
 * Serialize fixes the field order for both storing and loading, while LoadAmountFields walks the
 * same order for loads only. A field added, moved or removed in one must be matched in the other,
 * or the sums read wrong bytes.
 */
#include "data/booking.h"

#include "data/block_layout.h"
#include "data/booking_list_entry.h"
#include "data/record_archive.h"

namespace data {

CBuchung::CBuchung() : CVarData(kTypeBooking) { CBuchung::Reset(); }

void CBuchung::Reset() {
  CVarData::Reset();
  m_text.clear();
  m_date.Clear();
  m_financeAccount = 0;
  m_bookingAccount = 0;
  m_reserved = 0;
  m_documentNumber = 0;
  m_amount = 0;
  m_vatRate = 0;
  m_bankItemId = 0;
  m_flag1 = 1;
  m_flag2 = 1;
  m_documentName.clear();
  m_euCountry = -1;
  m_entryDate.SetToday();
  m_changeDate.Clear();
  m_marking = kMarkingNone;
  m_createRule = 0;
  m_splitAmount = 0;
  m_renumber = 0;
  m_documentChange = {};
  m_seenVersion.reset();
}

void CBuchung::Serialize(CRecordArchive& ar) {
  ar.SerializeString(m_text);
  ar.SerializeDate(m_date);
  ar.SerializeInt(m_financeAccount);
  ar.SerializeInt(m_bookingAccount);
  ar.SerializeInt(m_reserved);
  ar.SerializeInt(m_documentNumber);
  ar.SerializeInt(m_amount);
  ar.SerializeInt(m_vatRate);
  ar.SerializeInt(m_bankItemId);
  // A store writes every part; a load learns from the flags which follow.
  int32_t hasDocument = 1;
  int32_t hasEuCountry = 1;
  int32_t hasDates = 1;
  // On a load this must run before the parts, as it overwrites the three ones set above with what
  // the image holds.
  ar.SerializeFlags5(&m_flag1, &m_flag2, &hasDocument, &hasEuCountry, &hasDates);
  if (hasDocument) {
    ar.SerializeString(m_documentName);
    if (hasEuCountry) {
      ar.SerializeInt(m_euCountry);
    } else {
      m_euCountry = -1;
    }
  } else {
    m_documentName.clear();
    m_euCountry = -1;
    // The dates are read only after a document part, whatever their own flag says.
    hasDates = 0;
  }
  if (hasDates) {
    ar.SerializeDate(m_entryDate);
    ar.SerializeDate(m_changeDate);
    ar.SerializeInt(m_marking);
  } else {
    // Cleared, so an older image does not keep the entry date of today that Reset set.
    m_entryDate.Clear();
    m_changeDate.Clear();
    m_marking = kMarkingNone;
  }
}

void LoadAmountFields(CRecordArchive& ar, BookingAmountFields& fields) {
  // Serialize's order up to the EU country; the fields in between that sums
  // do not read are loaded into `unused`.
  fields = BookingAmountFields();
  int32_t unused = 0;
  ar.SkipString();
  ar.SerializeDate(fields.date);
  ar.SerializeInt(fields.financeAccount);
  ar.SerializeInt(fields.bookingAccount);
  ar.SerializeInt(unused);  // reserved
  ar.SerializeInt(unused);  // document number
  ar.SerializeInt(fields.amount);
  ar.SerializeInt(fields.vatRate);
  ar.SerializeInt(unused);  // bank item
  int32_t hasDocument = 1;
  int32_t hasEuCountry = 1;
  // The date flag is not asked for, since reading ends before that part and leaves the archive
  // there.
  ar.SerializeFlags5(nullptr, nullptr, &hasDocument, &hasEuCountry, nullptr);
  if (!hasDocument) return;
  ar.SkipString();
  if (hasEuCountry) ar.SerializeInt(fields.euCountry);
}

}  // namespace data
