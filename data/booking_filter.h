#pragma once
// CBookingFilter: the user's search over bookings: a term (text, amount or
// document number), a period, an account, a kind and a marking, edited in
// the search dialog and described in one line above the results. One
// program-wide instance keeps the last search.

#include <cstdint>
#include <string>

#include "foundation/period.h"
#include "foundation/typed_amount.h"

namespace data {

class CBuchung;

// The kind a booking has for the kind criteria of filter and selection: the
// kind of its booking account when that is an income or expense account,
// else 2 for a negative and 1 for any other amount.
int32_t GetBookingKindForFilter(const CBuchung& booking);

class CBookingFilter {
 public:
  CBookingFilter();

  // Empty search, all criteria off, marking -1; the period becomes the
  // current month.
  void Reset();
  // True when the booking passes every active criterion.
  bool Matches(const CBuchung& booking) const;
  // The active criteria as one line ("Suchen nach: ..." for a search text).
  std::string Describe() const;
  // Runs the search dialog on the filter and reads the term back as an
  // amount (ReadSearchAmount), a document number or a text. True on OK;
  // Cancel changes nothing.
  bool EditWithSearchDialog(void* parent);

  std::string m_searchText;
  int32_t m_amount = 0;          // not 0: the absolute gross amount must equal it
  int32_t m_documentNumber = 0;  // >= 1: this document number matches at once
  int32_t m_periodOn = 0;
  foundation::CPeriod m_period;
  int32_t m_accountOn = 0;
  int32_t m_account = 0;  // 0: bookings with a finance or booking account 0
  int32_t m_kind = 0;     // 0 any, 1 income, 2 expense
  int32_t m_secondAccount = 0;
  int32_t m_marking = -1;  // -1 any, 0 any colour, 1..4 this colour
};

// The amount a search term means, read as every money field reads typed
// money (foundation::ReadTypedAmount) and without its sign: a term of two
// characters or more that starts with a number other than 0 and holds the
// decimal separator. kNotAmount for any other term, and for one that is
// not one amount ("12,50 Miete", "1,2,3"): those are searched as text.
foundation::TypedAmount ReadSearchAmount(const std::string& term);

// The program-wide search filter, built and reset on first use.
CBookingFilter& GetBookingSearchFilter();

}  // namespace data
