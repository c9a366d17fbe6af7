#include "data/booking.h"

#include "data/block_layout.h"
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
}

namespace {

// The stored form of a booking, in both directions; `text(field)` moves
// each of the two texts.
template <typename TextField>
void SerializeBooking(CRecordArchive& ar, CBuchung& b, TextField text) {
  text(b.m_text);
  ar.SerializeDate(b.m_date);
  ar.SerializeInt(b.m_financeAccount);
  ar.SerializeInt(b.m_bookingAccount);
  ar.SerializeInt(b.m_reserved);
  ar.SerializeInt(b.m_documentNumber);
  ar.SerializeInt(b.m_amount);
  ar.SerializeInt(b.m_vatRate);
  ar.SerializeInt(b.m_bankItemId);
  // A store writes every part; a load learns from the flags which follow.
  int32_t hasDocument = 1;
  int32_t hasEuCountry = 1;
  int32_t hasDates = 1;
  ar.SerializeFlags5(&b.m_flag1, &b.m_flag2, &hasDocument, &hasEuCountry, &hasDates);
  if (hasDocument) {
    text(b.m_documentName);
    if (hasEuCountry) {
      ar.SerializeInt(b.m_euCountry);
    } else {
      b.m_euCountry = -1;
    }
  } else {
    b.m_documentName.clear();
    b.m_euCountry = -1;
    hasDates = 0;
  }
  if (hasDates) {
    ar.SerializeDate(b.m_entryDate);
    ar.SerializeDate(b.m_changeDate);
    ar.SerializeInt(b.m_marking);
  } else {
    b.m_entryDate.Clear();
    b.m_changeDate.Clear();
    b.m_marking = kMarkingNone;
  }
}

}  // namespace

void CBuchung::Serialize(CRecordArchive& ar) {
  SerializeBooking(ar, *this, [&ar](std::string& text) { ar.SerializeString(text); });
}

void CBuchung::LoadWithoutTexts(CRecordArchive& ar) {
  SerializeBooking(ar, *this, [&ar](std::string& text) {
    text.clear();
    ar.SkipString();
  });
}

}  // namespace data
