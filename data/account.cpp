/*
 * Sets an account's starting values and moves its fields to and from the stored record image. Both
 * constructors pass through Reset, so a field without a parameter has its cleared value. Serialize
 * runs the same calls for writing and reading, so the order of its lines is the layout of the
 * record and must stay as it is for stored accounts to load.
 */
#include "data/account.h"

#include "data/block_layout.h"
#include "data/record_archive.h"
#include "foundation/text_lookup.h"

namespace data {
namespace {

// The version of the account tail this program writes; tails of version 5
// or less carry none of its fields.
constexpr int32_t kAccountVersion = 6;

}  // namespace

CKonto::CKonto() : CVarData(kTypeAccount) { CKonto::Reset(); }

CKonto::CKonto(int32_t number, int32_t kind, int32_t vatRate, unsigned nameId, int32_t symbol,
               bool datevAutomatic, unsigned standardTextId, bool isPrivate, bool taxFreeEu,
               bool euCountryVat)
    : CKonto() {
  m_number = number;
  m_kind = kind;
  m_vatRate = vatRate;
  m_name = foundation::ConstructTranslatedString(nameId);
  m_symbol = symbol;
  m_datevAutomatic = datevAutomatic ? 1 : 0;
  m_standardText = foundation::ConstructTranslatedString(standardTextId);
  m_private = isPrivate ? 1 : 0;
  m_taxFreeEu = taxFreeEu ? 1 : 0;
  m_euCountryVat = euCountryVat ? 1 : 0;
}

void CKonto::Reset() {
  CVarData::Reset();
  m_symbol = -1;
  m_name.clear();
  m_number = 0;
  m_kind = kKindFinance;
  m_vatRate = 0;
  m_openingBalance = 0;
  m_reservedFlag = 0;
  m_mergeBookings = 0;
  m_datevAutomatic = 0;
  m_replaceNumber = 0;
  m_kindFixed = 0;
  m_taxFreeEu = 0;
  m_private = 0;
  m_standardText.clear();
  m_replacementNumber = 0;
  m_date.SetToday();
  m_euCountryVat = 0;
  m_reservedFlag2 = 0;
  m_euRateChoice = 0;
  m_reserved = 0;
  m_groupName.clear();
}

void CKonto::Serialize(CRecordArchive& ar) {
  ar.SerializeInt(m_symbol);
  ar.SerializeString(m_name);
  ar.SerializeInt(m_number);
  ar.SerializeInt(m_kind);
  ar.SerializeInt(m_vatRate);
  ar.SerializeInt(m_openingBalance);
  // Starts as 1 so that writing sets bit 7 of the flag byte; reading overwrites it with the stored
  // bit.
  int32_t hasTail = 1;
  ar.SerializeFlags8(&m_reservedFlag, &m_mergeBookings, &m_datevAutomatic, &m_replaceNumber,
                     &m_kindFixed, &m_taxFreeEu, &m_private, &hasTail);
  ar.SerializeString(m_standardText);
  ar.SerializeInt(m_replacementNumber);
  ar.SerializeDate(m_date);
  // Stays 0 on reading when no tail follows, which leads to the defaults below. A tail of version
  // 5 has its version read and then takes the defaults too.
  int32_t version = ar.IsStoring() ? kAccountVersion : 0;
  if (hasTail) ar.SerializeInt(version);
  if (hasTail && version > 5) {
    ar.SerializeFlags2(&m_euCountryVat, &m_reservedFlag2);
    ar.SerializeInt(m_euRateChoice);
    ar.SerializeInt(m_reserved);
    ar.SerializeString(m_groupName);
  } else {
    // Needed on reading, because the object may still hold the values of a record loaded into it
    // before.
    m_euCountryVat = 0;
    m_reservedFlag2 = 0;
    m_euRateChoice = 0;
    m_reserved = 0;
    m_groupName.clear();
  }
}

}  // namespace data
