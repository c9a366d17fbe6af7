#pragma once
// CBookingSelection: the selection that evaluation pages build in code
// before they open a booking list: accounts to include or exclude, kind, EU
// country, VAT rate, a period (inside or outside), record ids and a
// marking. One program-wide instance.

#include <cstdint>
#include <string>

#include "foundation/containers_dword.h"
#include "foundation/period.h"
#include "foundation/uni_array.h"

namespace data {

class CBuchung;

class CBookingSelection {
 public:
  CBookingSelection();

  // Every criterion off: empty lists, EU country -2, VAT rate, transfer and
  // private flag and marking -1, kind 0, period emptied (the end-follows-
  // today flag stays), inside the period.
  void Reset();
  // True when the booking passes every active criterion.
  bool Matches(const CBuchung& booking) const;

  std::string m_title;
  Uni::ArrayT<int> m_includedAccounts;    // either account must be in it
  Uni::ArrayT<int> m_excludedAccounts;    // neither account may be in it
  int32_t m_kind = 0;                     // 0 any, 1 income, 2 expense
  int32_t m_euCountry = -2;               // -2 any; else must equal (-1 = none)
  int32_t m_vatRate = -1;                 // -1 any
  foundation::CPeriod m_period;           // on when open-ended or with a start
  int32_t m_transfer = -1;                // -1 any; else the entry's same-class flag
  int32_t m_private = -1;                 // -1 any; else the entry's private flag
  foundation::CMyDWordArray m_recordIds;  // ascending; empty = any
  int32_t m_marking = -1;                 // -1 any, 0 unmarked, 5 any marking, else this one
  int32_t m_outsidePeriod = 0;            // 1: dated and outside the period
};

// The program-wide selection, built and reset on first use.
CBookingSelection& GetBookingSelection();

}  // namespace data
